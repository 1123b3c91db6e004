// Code page 437 and Unicode: the glyph every one of the 256 screen bytes is
// shown as on a Unicode terminal, and the byte a typed character stands for.
#pragma once

#include <cstdint>
#include <string>

namespace tolma::cp437 {

// The Unicode code point shown for a screen byte. Bytes 1-31 and 127 are
// shown as the symbols a PC screen shows for them; byte 0 as a blank.
char32_t Glyph(std::uint8_t byte);
// The glyph of a screen byte, encoded as UTF-8 (one to three bytes).
std::string GlyphUtf8(std::uint8_t byte);
// The byte a typed code point stands for, or -1 when code page 437 has no
// such character. Only 20h-7Eh and 80h-FFh answer: a typed symbol that looks
// like one of the control bytes must not act as that control key.
int FromUnicode(char32_t codePoint);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// The screen byte a character on a child program's screen stands for: the
// byte whose glyph it is, the PC symbols for 01h-1Fh and 7Fh included (a
// blank is 20h), or -1 when code page 437 has no such character.
int ScreenByte(char32_t codePoint);

// How glyphs reach the terminal: as UTF-8, or for a terminal that uses an
// 8-bit character set, in 7-bit forms only. Such a terminal reads a byte
// 80h-9Fh as a C1 control (9Dh starts an operating-system command), so the
// UTF-8 bytes of a glyph like the one of BCh would act on the terminal.
enum class GlyphForm { Utf8, SevenBit };

// Appends the bytes that show a screen byte. In the 7-bit form line and
// block glyphs (and the few others the set has) go through the terminal's
// DEC special graphics set, selected for the one character and deselected
// after it; every other glyph is its nearest ASCII character.
void AppendGlyph(std::string& out, std::uint8_t byte, GlyphForm form);

}  // namespace tolma::cp437
