// Editing the message (editor, after-edit utility, tagline dialog or
// signature, spell checker) and looking at it.
#pragma once

#include "state/run_state.h"

namespace tolma {

void EditMessage(RunState& state);
void LookAtMessage(RunState& state);

}  // namespace tolma
