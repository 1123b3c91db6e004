// The screens that fill and change the configuration record.
#pragma once

#include "state/run_state.h"

namespace tolma {

// Asks for every setting and saves the record; a declined first question
// ends the run with exit code 3.
void FirstRunDialog(RunState& state);
// Lists the eleven settings in the menu window and changes them by item key;
// Esc saves the record.
void SetupScreen(RunState& state);

}  // namespace tolma
