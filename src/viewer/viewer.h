// The internal viewer of the message file.
#pragma once

#include "state/run_state.h"

namespace tolma {

void ViewMessage(RunState& state);

}  // namespace tolma
