// Recipients checked against the keyring before PGP runs, by PGP's own
// matching rule: a name that matches no key is reported and comes back for
// correction; one that matches several opens the keyring picker on them;
// one that matches exactly one key is used as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/run_state.h"

namespace tolma {

struct RecipientCheck {
    bool ok = true;
    // The names to encrypt to when ok: a name that matched several keys
    // is replaced by the keys picked for it.
    std::vector<std::string> names;
    // When not ok: the field's text to correct, and what is wrong with it.
    std::string field, problem;
};

// Checks each name against the keyring PGP lists. When the keyring cannot
// be listed (PGP fails, or lists nothing in a form known) the names pass,
// and PGP decides.
RecipientCheck CheckRecipients(RunState& state, const std::vector<std::string>& names);

// The keyring picker opened from a field holding `typed`: the keys taken are
// added to the field's names; the screen is as it was afterwards.
std::string PickIntoField(RunState& state, std::string_view typed);

}  // namespace tolma
