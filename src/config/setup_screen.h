// The Setup screen: changes the configuration record.
#pragma once

#include "state/run_state.h"

namespace tolma {

// Lists the eleven settings in the menu window and changes them by item key;
// Esc saves the record.
void SetupScreen(RunState& state);

}  // namespace tolma
