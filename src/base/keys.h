// The DOS keys the program reads, as Console::ReadKey gives them: a
// character, or 0 and then the scan code of a key without a character.
// Every backend produces these values and every screen compares against
// them, so they are named once, here.
#pragma once

#include <cstdint>

namespace tolma {

// Characters that stand for keys rather than text.
inline constexpr std::uint8_t kBackspaceKey = 8;
inline constexpr std::uint8_t kTabKey = 9;
inline constexpr std::uint8_t kEnterKey = 13;
inline constexpr std::uint8_t kEscKey = 27;

// What a backend's key read gives when Ctrl-Break (Ctrl-C) was pressed; the
// console turns it into the end of the run.
inline constexpr int kCtrlBreak = -1;

// Scan codes of the keys without a character that the program knows.
namespace scan {
inline constexpr std::uint8_t kAltA = 30;
// Opens the keyring picker on the fields that take a key's name.
inline constexpr std::uint8_t kF2 = 60;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
}  // namespace scan

}  // namespace tolma
