// Picking a tagline at random from the current tagline file, and showing
// a tagline in the top three rows of the screen.
#pragma once

#include <string_view>

#include "state/run_state.h"

namespace tolma {

// Sets ChosenTagline to a random line of CurrentTagFile and, when `show` is
// true, shows it. A file that cannot be opened is a run-time error; an empty
// one gives an empty tagline.
void PickTagline(RunState& state, bool show);

// Shows a tagline as plain text in light blue at the start of screen row 2;
// the text window is left at screen rows 1 to 3.
void ShowTagline(Console& console, std::string_view tagline);

}  // namespace tolma
