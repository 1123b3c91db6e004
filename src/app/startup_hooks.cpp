#include "app/startup_hooks.h"

#include "config/config_file.h"
#include "console/utilities.h"

namespace tolma {

// Subsystems are wired in here as they land.
void InitConfiguration(RunState& state) { InitConfigFileName(state); }
void LoadConfiguration(RunState& state) { LoadConfig(state); }
void RunDetectEncrypted(RunState&) {}
void RunEditSwitch(RunState&) {}
void RunSignSwitch(RunState&) {}
void RunDecryptSwitch(RunState&) {}
void RunEncryptSignSwitch(RunState&) {}
void RunEncryptSwitch(RunState&) {}
void RunMainMenu(RunState&) {}

}  // namespace tolma
