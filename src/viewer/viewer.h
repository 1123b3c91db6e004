// The internal viewer of the message file.
#pragma once

#include "state/run_state.h"

namespace tolma {

void ViewMessage(RunState& state);
// Shows, in the same viewer, what the last PGP run showed on the screen,
// with what scrolled away: PGP's verdict stays readable after the menu has
// been drawn over it.
void ViewPgpOutput(RunState& state);

}  // namespace tolma
