// The operations of the other subsystems that start-up and the switches call,
// gathered so the entry's order reads in one place.
#pragma once

#include "state/run_state.h"

namespace tolma {

void InitConfiguration(RunState& state);
void LoadConfiguration(RunState& state);
void RunDetectEncrypted(RunState& state);
void RunEditSwitch(RunState& state);
void RunSignSwitch(RunState& state);
void RunDecryptSwitch(RunState& state);
void RunEncryptSignSwitch(RunState& state);
void RunEncryptSwitch(RunState& state);
// Frame, banner and the main menu until the user leaves it.
void RunMainMenu(RunState& state);

}  // namespace tolma
