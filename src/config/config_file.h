// TOLMA.CFG: its name, loading with the start-up checks, and saving.
#pragma once

#include "state/run_state.h"

namespace tolma {

void InitConfigFileName(RunState& state);
void LoadConfig(RunState& state);
void SaveConfig(RunState& state);

}  // namespace tolma
