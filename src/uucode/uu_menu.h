// The UU menu: carry a file inside the message as a UU block, and write a
// block's file back to disk.
#pragma once

#include "state/run_state.h"

namespace tolma {

void UuMenu(RunState& state);

}  // namespace tolma
