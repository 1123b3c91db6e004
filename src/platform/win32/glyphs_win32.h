// Code page 437 and the Unicode console: the character each screen byte is
// shown as (the PC glyphs for the bytes below 32 too, a blank for 0), and
// the byte a typed or read-back character stands for.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "platform/win32/windows_api.h"

namespace tolma::win32 {

class Glyphs {
  public:
    // Built from the system's own code page 437 table.
    Glyphs();
    WCHAR Shown(std::uint8_t byte) const { return shown_[byte]; }
    // The byte for a character read back from the console, or -1.
    int Byte(WCHAR character) const;
    // The byte for a typed character: only 20h-7Eh and 80h-FFh count, so a
    // typed symbol that looks like a control byte never acts as that key.
    // -1 when code page 437 has no such character.
    int TypedByte(WCHAR character) const;

  private:
    std::array<WCHAR, 256> shown_{};
    std::unordered_map<WCHAR, std::uint8_t> bytes_;
};

}  // namespace tolma::win32
