// The viewer's copy of the message: its first 700 lines, each cut to the 80
// columns it fills, read once so scrolling never touches the file again.
#pragma once

#include <array>
#include <string_view>

#include "base/host_text.h"
#include "base/text.h"

namespace tolma {

inline constexpr int kViewCapacity = 700;
inline constexpr int kViewRows = 23;     // message rows on a screen of 25 rows
inline constexpr int kViewColumns = 80;  // cells a line may fill

struct ViewTable {
    // The bytes of each line as the file holds them, cut to the 80 cells
    // they fill on the screen (on a UTF-8 host up to four bytes a cell).
    std::array<Str255, kViewCapacity> ViewLines{};
    // Whether each line goes on past the 80 columns it fills.
    std::array<bool, kViewCapacity> ViewLineCut{};
    int ViewLineCount = 1;     // 1 to 700; an empty file is one empty line
    bool ViewComplete = true;  // false when loading stopped with more left
    // How the lines are shown: file text in the host's character set, or
    // code page 437 as it is (what a child program left on the screen).
    HostText text = HostText::Bytes;
};

// Fills the table anew from the file, whose text is in the `host`'s
// character set; an unreadable file is a run-time error.
void LoadViewLines(ViewTable& table, std::string_view fileName, HostText host);

}  // namespace tolma
