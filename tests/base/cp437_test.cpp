/*
 * Checks the translation between code page 437 bytes and the terminal in three stages: byte to
 * glyph, character back to byte, and glyph to the bytes sent out. The table tests call the cp437
 * functions directly. The output tests go through a Screen and RenderChanges, with a
 * TerminalShadow carrying what was last drawn from one call to the next, so that a single cell's
 * bytes can be cut out. The last test changes LC_ALL for the whole process and puts it back.
 */
#include "base/cp437.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/posix/host_locale.h"
#include "platform/posix/terminal_renderer.h"

namespace tolma {
namespace {

TEST(Cp437, EveryByteHasItsOwnGlyph) {
    std::set<char32_t> glyphs;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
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

// FromUnicode is the narrower way back: glyphs of bytes 01h to 1Fh and of 7Fh give -1, although
// ScreenByte finds their bytes.
TEST(Cp437, TypedCharactersMapBackOnlyToPrintableBytes) {
    for (int byte = 0x20; byte < 256; ++byte) {
        if (byte == 0x7F) continue;
        EXPECT_EQ(cp437::FromUnicode(cp437::Glyph(static_cast<std::uint8_t>(byte))), byte);
    }
    // Starts at 1 because byte 0 shows as a blank, which maps back to 20h and not to -1.
    for (int byte = 1; byte < 0x20; ++byte)
        EXPECT_EQ(cp437::FromUnicode(cp437::Glyph(static_cast<std::uint8_t>(byte))), -1) << byte;
    EXPECT_EQ(cp437::FromUnicode(0x2302), -1);
    EXPECT_EQ(cp437::FromUnicode(0x20AC), -1);  // euro sign
    EXPECT_EQ(cp437::FromUnicode(0x0009), -1);
}

TEST(Cp437, ScreenBytesOfEveryGlyph) {
    for (int byte = 1; byte < 256; ++byte)
        EXPECT_EQ(cp437::ScreenByte(cp437::Glyph(static_cast<std::uint8_t>(byte))), byte) << byte;
    EXPECT_EQ(cp437::ScreenByte(U' '), 0x20);
    EXPECT_EQ(cp437::ScreenByte(0x20AC), -1);  // euro sign
    EXPECT_EQ(cp437::ScreenByte(0x0007), -1);
}

// The bytes a whole screen of glyphs goes out as, in both kinds of locale.
std::string RenderedGlyph(std::uint8_t byte, cp437::GlyphForm form) {
    Screen screen;
    // The cursor rests away from the cell, so a cursor move follows the glyph and marks its end.
    screen.PlaceCursorAbsolute(40, 10);
    screen.Put(1, 1, Cell{byte, 0x07});
    TerminalShadow shadow;
    shadow.glyphs = form;
    RenderChanges(shadow, screen);  // everything else is known from here on
    // The filler must differ from the byte under test, or the last render would find no change to
    // send; hence 'y' when the byte is itself 'x'.
    screen.Put(1, 1, Cell{static_cast<std::uint8_t>(byte == 'x' ? 'y' : 'x'), 0x07});
    RenderChanges(shadow, screen);
    screen.Put(1, 1, Cell{byte, 0x07});
    std::string bytes = RenderChanges(shadow, screen);
    // What stands between the move to the cell and the move to the cursor.
    std::size_t start = bytes.find('H') + 1;
    // The search for ESC [ passes over the ESC ( of a character set switch, which belongs to the
    // glyph.
    std::size_t end = bytes.rfind("\x1b[");
    return bytes.substr(start, end - start);
}

TEST(Cp437, RawBytesOfAll256GlyphsInBothKindsOfLocale) {
    for (int value = 0; value < 256; ++value) {
        const std::uint8_t byte = static_cast<std::uint8_t>(value);
        SCOPED_TRACE(value);
        EXPECT_EQ(RenderedGlyph(byte, cp437::GlyphForm::Utf8), cp437::GlyphUtf8(byte));
        const std::string seven = RenderedGlyph(byte, cp437::GlyphForm::SevenBit);
        // The cast matters where char is signed: a byte of 80h or more would be negative and pass
        // the comparison.
        for (char c : seven) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
        // One character, or one character of the DEC special graphics set.
        const bool dec =
            seven.size() == 7 && seven.rfind("\x1b(0", 0) == 0 && seven.substr(4) == "\x1b(B";
        // The DEC form is seven bytes, three to switch the set on, one character and three to
        // switch back: C4h goes out as ESC ( 0, q, ESC ( B.
        EXPECT_TRUE(seven.size() == 1 || dec) << seven;
        if (seven.size() == 1) {
            EXPECT_TRUE(seven[0] >= 0x20 && seven[0] < 0x7F) << seven;
        }
        if (value >= 0x20 && value < 0x7F) {
            EXPECT_EQ(seven, std::string(1, static_cast<char>(value)));
        }
    }
    const struct {
        std::uint8_t byte;
        const char* seven;
    } cases[] = {
        {0xC4, "\x1b(0q\x1b(B"},
        {0xCD, "\x1b(0q\x1b(B"},
        {0xC9, "\x1b(0l\x1b(B"},
        {0xBC, "\x1b(0j\x1b(B"},
        {0xB3, "\x1b(0x\x1b(B"},
        {0xDB, "\x1b(0a\x1b(B"},
        {0xF8, "\x1b(0f\x1b(B"},
        {0x82, "e"},
        {0x9A, "U"},
        {0xE1, "B"},
        {0x00, " "},
        {0x10, ">"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenderedGlyph(c.byte, cp437::GlyphForm::SevenBit), c.seven) << int(c.byte);
}

TEST(Cp437, TheLocaleSaysWhetherTheTerminalTakesUtf8) {
    const char* saved = std::getenv("LC_ALL");
    // Copied before the loop, since setenv may invalidate the text getenv points to; afterwards
    // the pointer only tells whether the variable was set.
    std::string previous = saved ? saved : "";
    const struct {
        const char* locale;
        bool utf8;
    } cases[] = {{"C", false}, {"POSIX", false}, {"C.UTF-8", true}, {"no_SUCH.locale", false}};
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(HostIsUtf8(), c.utf8) << c.locale;
    }
    if (saved)
        ::setenv("LC_ALL", previous.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace tolma
