// The viewer's columns. Unix mail holds tabs, so a tab advances to the next
// multiple of 8 columns as a terminal shows it; and a line that goes on past
// the 80th column shows a mark in its last cell, so a cut line looks cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/host_text.h"

namespace tolma {

inline constexpr int kViewTabStop = 8;
// The mark in the 80th cell of a line that goes on (code page 437 "»").
inline constexpr std::uint8_t kViewCutMark = 0xAF;

struct ViewColumnCut {
    std::size_t bytes = 0;  // the bytes of the line that fill the columns
    bool cut = false;       // more of the line follows
};

// How many bytes of `line` (text in the `host`'s character set) fill the
// viewer's 80 columns, a tab taking the columns to its stop and a wide
// character two; never splits a character.
ViewColumnCut CutToViewColumns(std::string_view line, HostText host);

// The cells a viewer row shows for a line's cells (its screen form): every
// tab turned into the blanks to its stop, at most 80 cells, and the mark in
// the 80th when the line was `cut`.
std::string ViewRowCells(std::string_view cells, bool cut);

}  // namespace tolma
