// The internal viewer of the message file.
#pragma once

#include "config/run_state.h"

namespace tolma {

void ViewMessage(RunState& state);

}  // namespace tolma
