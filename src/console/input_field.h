// The ways the program takes typed input: a new line of text in a coloured
// field of fixed length, an existing value edited in such a field, and a
// prompt that waits for Enter. None can be cancelled: only Enter ends a
// field, and a caller that wants a way out treats an empty answer as
// nothing entered.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "console/console.h"

namespace tolma {

// Reads a new text of at most `maximum` characters at (column, row) of the
// current window. Empty cells show `fillChar` in `fillColour`; typed text
// shows in `typedColour`, which stays set afterwards. In the Win32 edition
// Tab ends the field like Enter and is not added.
Str255 InputField(Console& console, int maximum, int column, int row, int typedColour,
                  int fillColour, int fillChar);

// Edits `initial` (cut to `maximum`) in a field drawn as InputField draws
// it, with Backspace, Del, Left, Right, Home, End and insertion. The
// attribute is left as it was found.
Str255 EditField(Console& console, int maximum, int column, int row, int typedColour,
                 int fillColour, int fillChar, std::string_view initial);

// Shows "Press <ENTER> To Continue" at the cursor and waits for Enter.
void WaitEnter(Console& console);

// Reads one key for a menu or prompt: a key without a character comes back
// as 0 with its scan code read and dropped, so a scan code can never pass
// for a typed letter.
std::uint8_t ReadCharKey(Console& console);

}  // namespace tolma
