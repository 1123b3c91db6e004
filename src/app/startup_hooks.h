// The operations of the other subsystems that start-up and the switches call,
// gathered so the entry's order reads in one place.
#pragma once

#include "state/run_state.h"

namespace tolma {

void InitConfiguration(RunState& state);
void LoadConfiguration(RunState& state);
void RunDetectEncrypted(RunState& state);
// Each switch answers the run's exit status: 0 when it did what was asked,
// otherwise the status of the kind of ending (app/exit_status.h).
int RunEditSwitch(RunState& state);
int RunSignSwitch(RunState& state);
int RunDecryptSwitch(RunState& state);
int RunEncryptSignSwitch(RunState& state);
int RunEncryptSwitch(RunState& state);
// Frame, banner and the main menu until the user leaves it.
void RunMainMenu(RunState& state);

}  // namespace tolma
