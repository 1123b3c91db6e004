// The viewer's copy of the message: its first 700 lines, each cut to 80
// characters, read once so scrolling never touches the file again.
#pragma once

#include <array>
#include <string_view>

#include "console/text.h"

namespace tolma {

inline constexpr int kViewCapacity = 700;
inline constexpr int kViewRows = 23;  // message rows on the screen

struct ViewTable {
    std::array<Text<80>, kViewCapacity> ViewLines{};
    int ViewLineCount = 1;     // 1 to 700; an empty file is one empty line
    bool ViewComplete = true;  // false when loading stopped with more left
};

// Fills the table anew from the file; an unreadable file is a run-time error.
void LoadViewLines(ViewTable& table, std::string_view fileName);

}  // namespace tolma
