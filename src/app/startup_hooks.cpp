#include "app/startup_hooks.h"

#include "app/edit_cycle.h"
#include "app/main_menu.h"
#include "config/config_file.h"
#include "console/frame.h"
#include "console/utilities.h"
#include "pgp/message_ops.h"

namespace tolma {

// Subsystems are wired in here as they land.
void InitConfiguration(RunState& state) { InitConfigFileName(state); }
void LoadConfiguration(RunState& state) { LoadConfig(state); }
void RunDetectEncrypted(RunState& state) { DetectEncrypted(state); }
void RunEditSwitch(RunState& state) { EditMessage(state); }
void RunSignSwitch(RunState& state) { SignMessage(state); }
void RunDecryptSwitch(RunState& state) { DecryptMessage(state); }
// The switches ask for the recipient in the top left corner of the cleared screen.
void RunEncryptSignSwitch(RunState& state) { EncryptSignMessage(state, 1, 1); }
void RunEncryptSwitch(RunState& state) { EncryptMessage(state, 1, 1); }
void RunMainMenu(RunState& state) {
    DrawMainScreen(state.console);
    DrawBanner(state.console);
    MainMenu(state);
}

}  // namespace tolma
