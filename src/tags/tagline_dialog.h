// The tagline and signature dialog that follows editing: it shows a random
// tagline, lets the user change it, the tagline file, the signature file and
// what is to be added, and appends signature and tagline on acceptance.
#pragma once

#include "state/run_state.h"

namespace tolma {

// Runs the dialog from the full screen and leaves the full screen cleared.
// A message file that cannot be read ends it before anything is shown.
void TaglineDialog(RunState& state);

}  // namespace tolma
