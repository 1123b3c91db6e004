#include "tags/random_source.h"

namespace tolma {

namespace {

constexpr std::int32_t M1 = 259200, IA1 = 7141, IC1 = 54773;
constexpr std::int32_t M2 = 134456, IA2 = 8121, IC2 = 28411;
constexpr std::int32_t M3 = 243000, IA3 = 4561, IC3 = 51349;

// No product here leaves 32 bits while the states stay below their moduli,
// which the seeding guarantees.
std::int32_t Step(std::int32_t x, std::int32_t a, std::int32_t c, std::int32_t m) {
    return (a * x + c) % m;
}

double Mix(std::int32_t ix1, std::int32_t ix2) {
    return (ix1 + static_cast<double>(ix2) / M2) / M1;
}

}  // namespace

void SeedRandom(RandomState& random, std::int32_t seed) {
    // The sum is taken in 64 bits: a seed near 2^31 would otherwise wrap to
    // a negative state and the shuffle index would leave the table.
    std::int64_t first = (static_cast<std::int64_t>(seed) + IC1) % M1;
    if (first < 0) first += M1;
    random.ix1 = static_cast<std::int32_t>(first);
    random.ix1 = Step(random.ix1, IA1, IC1, M1);
    random.ix2 = random.ix1 % M2;
    random.ix1 = Step(random.ix1, IA1, IC1, M1);
    random.ix3 = random.ix1 % M3;
    for (int j = 1; j <= 97; ++j) {
        random.ix1 = Step(random.ix1, IA1, IC1, M1);
        random.ix2 = Step(random.ix2, IA2, IC2, M2);
        random.r[j] = Mix(random.ix1, random.ix2);
    }
    random.seeded = true;
}

std::int32_t TimeOfDaySeed(const DateTime& now) {
    return (now.second * 256 + now.hundredths) * 65536 + now.hour * 256 + now.minute;
}

std::int32_t TickCountSeed(std::uint32_t ticks) {
    if (ticks == 0x80000000u) return 0;
    std::int32_t signedTicks = static_cast<std::int32_t>(ticks);
    return signedTicks < 0 ? -signedTicks : signedTicks;
}

double NextFrom(RandomState& random) {
    random.ix1 = Step(random.ix1, IA1, IC1, M1);
    random.ix2 = Step(random.ix2, IA2, IC2, M2);
    random.ix3 = Step(random.ix3, IA3, IC3, M3);
    int j = 1 + (97 * random.ix3) / M3;
    double value = random.r[j];
    random.r[j] = Mix(random.ix1, random.ix2);
    return value;
}

double NextRandom(RunState& state) {
    RandomState& random = state.tags.random;
    if (!random.seeded) {
        Console& console = state.console;
        std::int32_t seed = console.rules().seedSource == SeedSource::TickCount
                                ? TickCountSeed(console.TickCount())
                                : TimeOfDaySeed(console.Now());
        SeedRandom(random, seed);
    }
    return NextFrom(random);
}

std::int64_t RandomBelow(RunState& state, std::int64_t n) {
    double value = NextRandom(state);
    if (n <= 0) return 0;
    std::int64_t below = static_cast<std::int64_t>(value * static_cast<double>(n));
    // A product that rounds up to n in floating point is held below it.
    return below < n ? below : n - 1;
}

}  // namespace tolma
