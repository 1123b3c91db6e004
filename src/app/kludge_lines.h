// The closing screen and the kludge lines that name the product: the PID
// line in front of the message and the tear line after it.
#pragma once

#include <string_view>

#include "files/work_files.h"
#include "state/run_state.h"

namespace tolma {

void FinishRun(RunState& state);
// Puts the PID line in front of the message file unless one of its first ten
// lines holds it already.
void InsertPidLine(RunState& state);
// Appends the tear line unless a line of the message begins with it.
void AppendTearLine(RunState& state);
// Both as asked, in one rewrite of the message (one copy, one sync) built
// beside it, whatever file system it is on. `lineEnd` ends the PID line.
void AddKludgeLines(RunState& state, bool pid, bool tear, std::string_view lineEnd = "\r\n");

}  // namespace tolma
