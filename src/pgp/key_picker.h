// The keyring picker: a full-screen list of the public keys (key ID, date,
// user ID), filtered as the user types, entries marked with Space, taken
// with Enter.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "pgp/keyring_listing.h"

namespace tolma {

// Shows `keys`, filtered from the start by `filter` (PGP's matching rule),
// and answers the indexes taken: the marked ones, or the one under the
// cursor when none is marked; empty after Esc. With `several` false, Space
// marks nothing and Enter takes the entry under the cursor. The caller
// redraws its screen afterwards.
std::vector<std::size_t> PickKeys(Console& console, const std::vector<KeyEntry>& keys,
                                  std::string_view filter, bool several);

// The indexes of the keys `filter` keeps, all for an empty filter.
std::vector<std::size_t> FilteredKeys(const std::vector<KeyEntry>& keys, std::string_view filter);

}  // namespace tolma
