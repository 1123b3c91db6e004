// The launch commands derived from the four configured commands.
#pragma once

#include "state/run_state.h"

namespace tolma {

// Splits the editor, viewer, after-edit and spell-checker commands of the
// record into program and argument texts (state.launch), in the host's form:
// what is checked, shown as host text and run as it is.
void SplitCommands(RunState& state);

}  // namespace tolma
