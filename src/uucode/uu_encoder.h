// Carrying a file inside the message: its UU block appended to the end.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"
#include "state/run_state.h"

namespace tolma {

// Appends the UU block of `fileName` to `messageFileName` (created when it is
// missing) and shows the progress in the current window. The message is
// rebuilt beside itself and replaced in one step, so a failure leaves it as
// it was; a failed data-line write is reported on the screen.
void EncodeFile(RunState& state, std::string_view fileName, std::string_view messageFileName);

// The name the block's header carries: the typed name after its last path
// separator, in its typed case.
Str255 UuHeaderName(std::string_view typedName, char separator);

}  // namespace tolma
