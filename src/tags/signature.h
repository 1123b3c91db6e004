// Signature files: copied to the end of the message after editing, with
// the day, date and time macros replaced.
#pragma once

#include <string_view>

#include "base/text.h"
#include "platform/backend.h"
#include "state/run_state.h"

namespace tolma {

// One signature line with "@DOW@", "@D@" and "@T@" replaced, the first
// occurrence of each, in that order, by the moment `now`.
Str255 ReplaceMacros(std::string_view line, const DateTime& now);

// Appends CurrentSigFile to the message file (taking SignatureFile first
// when no tagline dialog has set it). A signature file that cannot be opened
// is reported and the message left as it was.
void AppendSignature(RunState& state);

}  // namespace tolma
