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

}  // namespace tolma::cp437
