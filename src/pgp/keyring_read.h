// Reading the public keyring through PGP's own key listing, without taking
// over the screen: the screen is as it was afterwards.
#pragma once

#include <vector>

#include "pgp/keyring_listing.h"
#include "state/run_state.h"

namespace tolma {

// Runs the configured PGP with "-kv" and answers the keys it listed; empty
// when PGP could not be started, failed, or listed none in a form known.
std::vector<KeyEntry> ReadKeyring(RunState& state);

}  // namespace tolma
