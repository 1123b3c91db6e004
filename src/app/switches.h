// The one-step switches of the command line (/E, /S, /D, /A, /N): each runs
// its operation and answers the run's exit status.
#pragma once

#include "state/run_state.h"

namespace tolma {

// Each switch answers the run's exit status: 0 when it did what was asked,
// otherwise the status of the kind of ending (app/exit_status.h).
int RunEditSwitch(RunState& state);
int RunSignSwitch(RunState& state);
int RunDecryptSwitch(RunState& state);
int RunEncryptSignSwitch(RunState& state);
int RunEncryptSwitch(RunState& state);

}  // namespace tolma
