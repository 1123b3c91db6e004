// Editing the message (editor, after-edit utility, tagline dialog or
// signature, spell checker) and looking at it.
#pragma once

#include "state/run_state.h"

namespace tolma {

void EditMessage(RunState& state);
// EditMessage, answering whether the editor was found and started.
bool EditMessageRanEditor(RunState& state);
void LookAtMessage(RunState& state);

}  // namespace tolma
