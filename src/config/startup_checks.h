// The screens that report, at start-up, configured programs and files that
// cannot be found.
#pragma once

#include "state/run_state.h"

namespace tolma {

// Editor, viewer, after-edit utility and signature file, each on its own
// screen that waits for Enter. Only the after-edit utility is switched off
// (for this run) as a result.
void ReportMissingPrograms(RunState& state);

}  // namespace tolma
