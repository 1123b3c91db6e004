// The fixed picture behind the menus: the frame of block and shade characters
// around the screen and the banner with the product name, version and credit.
#pragma once

#include "console/console.h"

namespace tolma {

// Draws the frame on rows 2 to 24, leaving rows 1, 25 and the gap of rows 11
// to 15 untouched; expects the whole screen as window and leaves foreground 1
// on background 0 as the attribute.
void DrawMainScreen(Console& console);
// Draws the large product name, the edition's version line and the credit
// line into the blanks the frame left; call it after DrawMainScreen.
void DrawBanner(Console& console);

}  // namespace tolma
