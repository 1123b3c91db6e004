// An input field narrower than the text it holds: the field shows `width`
// cells of a text of up to `maximum` characters and scrolls so the cursor
// stays in view. For names that may be many and long (several recipients)
// where the screen has room for a short field only.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "console/console.h"

namespace tolma {

struct ScrollFieldLook {
    int width;
    int typedColour, fillColour, fillChar;
};

struct ScrollFieldAnswer {
    Str255 text;
    // True when the field was left by `exitScan` rather than Enter.
    bool byExitKey = false;
};

// Edits `initial` at (column, row) with Backspace, Del, Left, Right, Home,
// End and insertion; Enter ends it, and so does the key without a character
// whose scan code is `exitScan` (0: none). In the Win32 edition Tab ends it
// like Enter. The attribute is left as it was found.
ScrollFieldAnswer ScrollField(Console& console, const ScrollFieldLook& look, int maximum,
                              int column, int row, std::string_view initial,
                              std::uint8_t exitScan = 0);

// The first character shown when the cursor stands at `index` of a text of
// `size` characters in a field `width` cells wide, after `offset` was: the
// view moves only as far as the cursor needs.
std::size_t ScrollOffset(std::size_t offset, std::size_t index, std::size_t size,
                         std::size_t width);

}  // namespace tolma
