// The Win32 edition clears a few lines by writing blanks instead of the
// console's clear-to-end-of-line, and so leaves the last cells of the row as
// they were. The edition-choosing forms let a dialog say "clear this line"
// once for both editions.
#pragma once

#include "console/console.h"

namespace tolma {

// Writes blanks in the current attribute while the cursor column (from 1 at
// the window's left edge) is less than the window's right edge counted from 0
// at the screen's left edge. The cursor stays where the blanks end.
void BlankToWindowEdge(Console& console);

// Blanks the row from the cursor up to column 78, never writing the last two
// cells of the screen, and puts the cursor back in the column it was in.
void BlankBottomLine(Console& console);

// Clear-to-end-of-line in the DOS edition, BlankToWindowEdge in the Win32
// edition: the tagline and signature dialogs use it.
void ClearDialogLine(Console& console);

// Clear-to-end-of-line in the DOS edition, BlankBottomLine in the Win32
// edition: the keyring view's bottom row uses it.
void ClearBottomLine(Console& console);

}  // namespace tolma
