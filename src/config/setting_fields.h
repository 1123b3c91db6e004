// The input lines of the two setting screens.
#pragma once

#include <string_view>

#include "base/text.h"
#include "console/console.h"

namespace tolma {

// A new answer on the first-run screen: 77 characters between brackets on
// row 3. Returned as typed; the caller stores it by its kind (typed_answer.h).
Str255 FirstRunField(Console& console);
// Edits `current` on row 13 of the Setup window: 75 characters between
// brackets. The line is cleared afterwards, leaving the cursor at column 1.
Str255 SetupField(Console& console, std::string_view current);

}  // namespace tolma
