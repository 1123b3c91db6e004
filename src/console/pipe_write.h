// Screen texts carry their colours inline as pipe codes: "|" and two
// characters giving a colour number. These are the only writers of screen
// texts; texts from data files are written plainly with Console::Write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace tolma {

void PipeWrite(Console& console, std::string_view text);
void PipeWriteLn(Console& console, std::string_view text);

// Text to number: leading blanks, an optional sign, then decimal digits or
// "$" and hexadecimal digits, and nothing left over. No value when the text
// is no number.
std::optional<long long> ParseNumber(std::string_view text);

// 16-bit numbers in the DOS edition, 32-bit in the Win32 edition.
std::string IntToStr(Edition edition, long long n);
long StrToInt(Edition edition, std::string_view text);

}  // namespace tolma
