// The program's random source: three linear congruential generators whose
// values are shuffled through a table of 97 entries. It is seeded once per
// run, at its first use, from the clock of the edition.
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "state/run_state.h"
#include "state/tag_state.h"

namespace tolma {

// Fills the generators and the shuffle table from a seed.
void SeedRandom(RandomState& random, std::int32_t seed);
// The DOS edition's seed, built from the time of day.
std::int32_t TimeOfDaySeed(const DateTime& now);
// The Win32 edition's seed: the absolute value of the tick count read as a
// signed 32-bit number, where -2^31 counts as 0.
std::int32_t TickCountSeed(std::uint32_t ticks);

// The next value of an already seeded source, 0 <= u < 1.
double NextFrom(RandomState& random);
// The next value, 0 <= u < 1; seeds the source at the run's first call.
double NextRandom(RunState& state);
// A whole number from 0 to n - 1; 0 when n is 0 (or less).
std::int64_t RandomBelow(RunState& state, std::int64_t n);

}  // namespace tolma
