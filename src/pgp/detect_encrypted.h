// The start-up check for an encrypted message (Setup's auto-detect).
#pragma once

#include "state/run_state.h"

namespace tolma {

// Finds an encrypted block in the message and offers to decrypt it.
void DetectEncrypted(RunState& state);

}  // namespace tolma
