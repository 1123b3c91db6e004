#include "base/cp437.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace tolma::cp437 {

namespace {

// Bytes 00h-1Fh: the PC screen symbols (00h shows as a blank).
constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
};

// Bytes 80h-FFh.
constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
};

constexpr char32_t kHouse = 0x2302;  // byte 7Fh

#ifndef TOLMA_DOS_BUILD
// The high half sorted by code point, for the reverse look-up. (The DOS
// build, whose text is code page 437 already, searches kHigh instead and
// keeps the 1 KB out of its one data segment.)
using ReverseTable = std::array<std::pair<char32_t, std::uint8_t>, 128>;

constexpr ReverseTable MakeReverse() {
    ReverseTable table{};
    for (int i = 0; i < 128; ++i) table[i] = {kHigh[i], static_cast<std::uint8_t>(0x80 + i)};
    std::sort(table.begin(), table.end());
    return table;
}

constexpr ReverseTable kReverse = MakeReverse();
#endif

// All 256 glyphs sorted by code point, for reading a child's screen back.
// Byte 0 is left out: its blank is the glyph of 20h.
using ScreenTable = std::array<std::pair<char32_t, std::uint8_t>, 255>;

constexpr ScreenTable MakeScreenTable() {
    ScreenTable table{};
    for (int byte = 1; byte < 256; ++byte)
        table[byte - 1] = {byte < 0x20    ? kLow[byte]
                           : byte == 0x7F ? kHouse
                           : byte < 0x80  ? static_cast<char32_t>(byte)
                                          : kHigh[byte - 0x80],
                           static_cast<std::uint8_t>(byte)};
    std::sort(table.begin(), table.end());
    return table;
}

constexpr ScreenTable kScreenTable = MakeScreenTable();

// The nearest ASCII character of every glyph, for a terminal without UTF-8.
constexpr std::string_view kNearestAscii =
    " oov*++**ooMFdd*><|!PS_|^v><L-^v"   // 00-1F
    "                                "   // 20-3F: themselves
    "                                "   // 40-5F
    "                               ^"   // 60-7F: themselves, 7F the house
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"   // 80-9F
    "aiounNao?--%%!<>###|++++++|+++++"   // A0-BF
    "++++-++++++++=+++++++++++++#####"   // C0-DF
    "aBGnSsutFOOd8fen=+><||/~o..vn2# ";  // E0-FF
static_assert(kNearestAscii.size() == 256);

// The glyphs the DEC special graphics set has: lines and corners (single and
// double lines drawn alike), the shades and blocks as its checkerboard, and
// a few symbols.
struct DecGraphic {
    std::uint8_t byte;
    char letter;
};
constexpr DecGraphic kDecGraphics[] = {
    {0x04, '`'}, {0x9C, '}'}, {0xB0, 'a'}, {0xB1, 'a'}, {0xB2, 'a'}, {0xB3, 'x'}, {0xB4, 'u'},
    {0xB5, 'u'}, {0xB6, 'u'}, {0xB7, 'k'}, {0xB8, 'k'}, {0xB9, 'u'}, {0xBA, 'x'}, {0xBB, 'k'},
    {0xBC, 'j'}, {0xBD, 'j'}, {0xBE, 'j'}, {0xBF, 'k'}, {0xC0, 'm'}, {0xC1, 'v'}, {0xC2, 'w'},
    {0xC3, 't'}, {0xC4, 'q'}, {0xC5, 'n'}, {0xC6, 't'}, {0xC7, 't'}, {0xC8, 'm'}, {0xC9, 'l'},
    {0xCA, 'v'}, {0xCB, 'w'}, {0xCC, 't'}, {0xCD, 'q'}, {0xCE, 'n'}, {0xCF, 'v'}, {0xD0, 'v'},
    {0xD1, 'w'}, {0xD2, 'w'}, {0xD3, 'm'}, {0xD4, 'm'}, {0xD5, 'l'}, {0xD6, 'l'}, {0xD7, 'n'},
    {0xD8, 'n'}, {0xD9, 'j'}, {0xDA, 'l'}, {0xDB, 'a'}, {0xDC, 'a'}, {0xDD, 'a'}, {0xDE, 'a'},
    {0xDF, 'a'}, {0xE3, '{'}, {0xF1, 'g'}, {0xF2, 'z'}, {0xF3, 'y'}, {0xF8, 'f'}, {0xF9, '~'},
    {0xFA, '~'}, {0xFE, '`'},
};

// The DEC special graphics letter of a byte, or 0.
char DecLetter(std::uint8_t byte) {
    for (const DecGraphic& graphic : kDecGraphics)
        if (graphic.byte == byte) return graphic.letter;
    return 0;
}

}  // namespace

char32_t Glyph(std::uint8_t byte) {
    if (byte < 0x20) return kLow[byte];
    if (byte == 0x7F) return kHouse;
    if (byte < 0x80) return byte;
    return kHigh[byte - 0x80];
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string GlyphUtf8(std::uint8_t byte) {
    std::string out;
    AppendUtf8(out, Glyph(byte));
    return out;
}

int FromUnicode(char32_t codePoint) {
    if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<int>(codePoint);
#ifdef TOLMA_DOS_BUILD
    // Each glyph stands for one byte only, so the first match is the answer.
    for (int i = 0; i < 128; ++i)
        if (kHigh[i] == codePoint) return 0x80 + i;
#else
    auto at = std::lower_bound(kReverse.begin(), kReverse.end(), codePoint,
                               [](const auto& entry, char32_t c) { return entry.first < c; });
    if (at != kReverse.end() && at->first == codePoint) return at->second;
#endif
    return -1;
}

int ScreenByte(char32_t codePoint) {
    auto at = std::lower_bound(kScreenTable.begin(), kScreenTable.end(), codePoint,
                               [](const auto& entry, char32_t c) { return entry.first < c; });
    if (at != kScreenTable.end() && at->first == codePoint) return at->second;
    return -1;
}

void AppendGlyph(std::string& out, std::uint8_t byte, GlyphForm form) {
    if (form == GlyphForm::Utf8) {
        AppendUtf8(out, Glyph(byte));
        return;
    }
    if (char letter = DecLetter(byte)) {
        out += "\x1b(0";
        out += letter;
        out += "\x1b(B";
        return;
    }
    char nearest = kNearestAscii[byte];
    out += nearest == ' ' && byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : nearest;
}

}  // namespace tolma::cp437
