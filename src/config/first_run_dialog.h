// The first-run dialog: asks for every setting when TOLMA.CFG is missing.
#pragma once

#include "state/run_state.h"

namespace tolma {

// Asks for every setting and saves the record; a declined first question
// ends the run with exit code 3.
void FirstRunDialog(RunState& state);

}  // namespace tolma
