// The main menu: single keys that start every operation on the message.
#pragma once

#include "state/run_state.h"

namespace tolma {

// Draws the items in the menu window and runs the chosen operations until
// Esc; expects the frame and the banner already drawn.
void MainMenu(RunState& state);

}  // namespace tolma
