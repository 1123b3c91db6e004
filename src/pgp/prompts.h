// The one-line prompts of the PGP operations: a label, a field between
// brackets, and the answer as typed.
#pragma once

#include <string_view>

#include "base/text.h"
#include "state/run_state.h"

namespace tolma {

// Writes `label` at (labelColumn, row), "[" at openColumn and "]" at
// closeColumn, and reads `width` characters from openColumn + 1: typed text in
// colour 5 over fill characters 0xFE in colour 9.
Str255 AskInBrackets(Console& console, std::string_view label, int labelColumn, int row,
                     int openColumn, int closeColumn, int width);

// The recipient prompt of both encryptions at (column, row). An empty answer
// clears the screen; otherwise the screen is cleared in colour 15.
Str255 AskRecipient(RunState& state, int column, int row);

}  // namespace tolma
