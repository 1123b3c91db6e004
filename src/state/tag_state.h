// The state the taglines subsystem keeps for the whole run.
#pragma once

#include <array>
#include <cstdint>

#include "console/text.h"

namespace tolma {

// The shuffled three-generator random source.
struct RandomState {
    std::int32_t ix1 = 0, ix2 = 0, ix3 = 0;
    std::array<double, 98> r{};  // r[1..97]; r[0] unused
    bool seeded = false;
};

struct TagState {
    Str255 CurrentTagFile;
    Str255 ChosenTagline;
    Text<40> CurrentSigFile;
    RandomState random;
};

}  // namespace tolma
