// The closing screen and the kludge lines that name the product: the PID
// line in front of the message and the tear line after it.
#pragma once

#include "state/run_state.h"

namespace tolma {

inline constexpr const char* kScratchFile = "___TEMP.$$$";

void FinishRun(RunState& state);
// Puts the PID line in front of the message file unless one of its first ten
// lines holds it already.
void InsertPidLine(RunState& state);
// Appends the tear line unless a line of the message begins with it.
void AppendTearLine(RunState& state);

}  // namespace tolma
