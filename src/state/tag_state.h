// The state the taglines subsystem keeps for the whole run.
#pragma once

#include <array>
#include <cstdint>

#include "base/text.h"

namespace tolma {

// The shuffled three-generator random source.
struct RandomState {
    std::int32_t ix1 = 0, ix2 = 0, ix3 = 0;
    std::array<double, 98> r{};  // r[1..97]; r[0] unused
    bool seeded = false;
};

// The signature file to append, in the host's form, never cut: room for a
// record's name or path (79 characters, each at most three bytes in the
// host's form) and a file name the directory listed (at most 255 bytes). So
// the file the start-up check found is the one opened, and so are the file
// a picker listed and a typed name (at most its field's 40 characters).
using SigFileText = Text<3 * Str79::kCapacity + Str255::kCapacity>;

struct TagState {
    Str255 CurrentTagFile;
    Str255 ChosenTagline;
    SigFileText CurrentSigFile;
    RandomState random;
};

}  // namespace tolma
