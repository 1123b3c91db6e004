/*
 * Checks the code page 437 table in both directions. Glyph and GlyphUtf8 turn a byte into what is
 * shown, and FromUnicode turns a character back into a byte, or -1. The first test visits all 256
 * bytes, the second samples fixed pairs, and the third shows that the way back is narrower.
 */
#include "console/posix/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace tolma {
namespace {

TEST(Cp437, EveryByteHasItsOwnGlyph) {
    std::set<char32_t> glyphs;
    for (int byte = 0; byte < 256; ++byte) {
        char32_t glyph = cp437::Glyph(static_cast<std::uint8_t>(byte));
        // Nothing reaches the terminal as a control character.
        EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "byte " << byte;
        glyphs.insert(glyph);
    }
    // 0 and 20h both show as a blank; every other byte is distinct.
    EXPECT_EQ(glyphs.size(), 255u);
}

TEST(Cp437, KnownGlyphs) {
    const struct {
        std::uint8_t byte;
        const char* utf8;
    } cases[] = {
        {0x00, " "},      {0x01, "\u263A"}, {0x0D, "\u266A"}, {0x1B, "\u2190"}, {0x41, "A"},
        {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0x9E, "\u20A7"}, {0xB0, "\u2591"}, {0xC9, "\u2554"},
        {0xCD, "\u2550"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
    };
    for (const auto& c : cases) EXPECT_EQ(cp437::GlyphUtf8(c.byte), c.utf8) << int(c.byte);
}

TEST(Cp437, TypedCharactersMapBackOnlyToPrintableBytes) {
    for (int byte = 0x20; byte < 256; ++byte) {
        // 7Fh shows as U+2302, which must not map back; that is checked below.
        if (byte == 0x7F) continue;
        EXPECT_EQ(cp437::FromUnicode(cp437::Glyph(static_cast<std::uint8_t>(byte))), byte);
    }
    // These bytes have glyphs, such as U+263A for 01h, but must not come back as input.
    for (int byte = 1; byte < 0x20; ++byte)
        EXPECT_EQ(cp437::FromUnicode(cp437::Glyph(static_cast<std::uint8_t>(byte))), -1) << byte;
    EXPECT_EQ(cp437::FromUnicode(0x2302), -1);
    EXPECT_EQ(cp437::FromUnicode(0x20AC), -1);  // euro sign
    EXPECT_EQ(cp437::FromUnicode(0x0009), -1);
}

}  // namespace
}  // namespace tolma
