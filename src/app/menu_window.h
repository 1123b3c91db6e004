// What the main menu and the key-management menu share: the menu window
// inside the frame, items written at their rows, and the single-key read.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "state/run_state.h"

namespace tolma {

inline constexpr std::uint8_t kEscKey = 27;
inline constexpr std::uint8_t kEnterKey = 13;

// One menu line: its row in the menu window and its screen text.
struct MenuItem {
    int row;
    std::string_view text;
};

// Makes the menu window current, clears it and writes the items at `column`.
void DrawMenu(Console& console, int column, std::span<const MenuItem> items);
// Reads keys, upper-cased, until one is 0 (a key without a character), Esc
// or one of `offered`; every other key is ignored.
std::uint8_t ReadMenuKey(Console& console, std::string_view offered);
// The frame and the banner drawn again over what an operation left.
void RedrawMainScreen(Console& console);

}  // namespace tolma
