// One UU data line: a count character, then the bytes as 6-bit groups.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "uucode/uu_tables.h"

namespace tolma {

using UuBytes = std::array<std::uint8_t, kUuLineBytes>;

// The data line for the first n (0 to 45) bytes: 1 + ceil(8n / 6)
// characters, a short last group giving 2 or 3 characters, not 4.
Text<61> EncodeLine(const UuBytes& bytes, int n);
// The same line for n bytes at `bytes`, written into `out` (room for 61
// characters); answers its length. For the encoder's loop, which must not
// copy each line.
int EncodeLineTo(const std::uint8_t* bytes, int n, char* out);

// Decodes one data line into `bytes` and answers how many it holds (at most
// 45, whatever the count character says). Characters the count needs but the
// line lacks count as 0, as do characters outside the alphabet.
int DecodeLine(std::string_view line, UuBytes& bytes);
// The same, written straight into `out` (room for 45 bytes): the decoder's
// loop puts each line's bytes in its output block without a copy.
int DecodeLineTo(std::string_view line, std::uint8_t* out);

}  // namespace tolma
