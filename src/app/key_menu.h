// The key-management menu: PGP's key operations, one key each.
#pragma once

#include "state/run_state.h"

namespace tolma {

// Draws the items in the menu window and runs the chosen key operations
// until Esc; returns without drawing the frame again.
void KeyManagementMenu(RunState& state);

}  // namespace tolma
