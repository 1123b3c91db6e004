// The menu toolkit every screen with single-key choices uses: items as a
// table of rows and pipe-coded texts, and the key reads that wait for one
// of the offered keys.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/keys.h"
#include "console/console.h"

namespace tolma {

// One menu line: its row in the window and its text with pipe codes.
struct MenuItem {
    int row;
    std::string_view text;
};

// Writes the items at `column` of the current window, over what is there.
void WriteMenuItems(Console& console, int column, std::span<const MenuItem> items);
// Makes the menu window inside the frame current, clears it and writes the
// items at `column`.
void DrawMenu(Console& console, int column, std::span<const MenuItem> items);

// Reads keys, upper-cased, until one is 0 (a key without a character, whose
// scan code is left to read), Esc or one of `offered`; every other key is
// ignored.
std::uint8_t ReadMenuKey(Console& console, std::string_view offered);
// Reads keys, upper-cased, until one of `accepted` (Enter written as '\r',
// Esc as '\x1b'); a key without a character is read whole and ignored, as
// is every other key.
char ReadAnswerKey(Console& console, std::string_view accepted);

}  // namespace tolma
