#include "app/startup_hooks.h"

#include "console/utilities.h"

namespace tolma {

// Subsystems are wired in here as they land.
void InitConfiguration(RunState& state) { state.ConfigFileName = Str255(ProgramDir().view()) += "TOLMA.CFG"; }
void LoadConfiguration(RunState& state) { state.config.KludgeLine = "TEAR"; }
void RunDetectEncrypted(RunState&) {}
void RunEditSwitch(RunState&) {}
void RunSignSwitch(RunState&) {}
void RunDecryptSwitch(RunState&) {}
void RunEncryptSignSwitch(RunState&) {}
void RunEncryptSwitch(RunState&) {}
void RunMainMenu(RunState&) {}

}  // namespace tolma
