/*
 * Checks the random generator's first values, its two ways of seeding and the range of what it
 * draws. The edition tests run a second RandomState, seeded by hand, beside the one inside the run
 * state and expect both to give the same sequence. The test backend's fixed clock and tick count
 * make the seeds repeatable.
 */
#include "tags/random_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/test_backend.h"

namespace tolma {
namespace {

TEST(RandomSource, SeedZeroGivesTheKnownFirstValuesFromTheirSlots) {
    RandomState random;
    SeedRandom(random, 0);
    // Keeps the table as seeding left it, so each draw can be compared with the slot it came from.
    // The three slots differ, so each expected value is one that seeding put there.
    RandomState before = random;
    const int slots[] = {24, 97, 63};
    const double values[] = {0.274272, 0.569061, 0.325303};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        double u = NextFrom(random);
        EXPECT_EQ(u, before.r[slots[i]]);
        // The listed values have six decimals, so the tolerance is half a unit in the last one.
        EXPECT_NEAR(u, values[i], 5e-7);
    }
}

TEST(RandomSource, TimeOfDaySeed) {
    DateTime now;
    now.hour = 12;
    now.minute = 34;
    now.second = 56;
    now.hundredths = 78;
    // The seed packs one field into each byte. 944639010 is 0x384E0C22: second 56 (38), hundredths
    // 78 (4E), hour 12 (0C) and minute 34 (22), from the top byte down.
    EXPECT_EQ(TimeOfDaySeed(now), 944639010);
}

TEST(RandomSource, DosEditionSeedsOnceFromTheClock) {
    test::TestRun run;
    // The clock must be set before the first draw, because that draw does the seeding.
    run.backend.clock.hour = 12;
    run.backend.clock.minute = 34;
    run.backend.clock.second = 56;
    run.backend.clock.hundredths = 78;
    RandomState expected;
    SeedRandom(expected, 944639010);
    double first = NextRandom(run.state);
    EXPECT_EQ(first, NextFrom(expected));
    // A later clock does not seed again: the sequence goes on.
    run.backend.clock.second = 1;
    EXPECT_EQ(NextRandom(run.state), NextFrom(expected));
}

TEST(RandomSource, Win32EditionSeedsFromTheTickCount) {
    test::TestRun run(Edition::Win32);
    run.backend.ticks = 123456;
    RandomState expected;
    SeedRandom(expected, 123456);
    EXPECT_EQ(NextRandom(run.state), NextFrom(expected));
}

TEST(RandomSource, TickCountSeedIsTheAbsoluteValue) {
    struct Case {
        std::uint32_t ticks;
        std::int32_t seed;
    } cases[] = {
        {0, 0},
        {1000, 1000},
        {0x7FFFFFFFu, 0x7FFFFFFF},
        {0x80000000u, 0},           // -2^31 has no positive counterpart
        {0x80000001u, 0x7FFFFFFF},  // -(2^31 - 1)
        {0xFFFFFFFFu, 1},           // -1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(TickCountSeed(c.ticks), c.seed);
    }
}

TEST(RandomSource, LargeSeedsKeepEveryStateInRange) {
    // A seed near 2^31 plus the first increment would wrap in 32 bits.
    for (std::int32_t seed : {0x7FFFFFFF, 0x7FFFFFFF - 54772, 0x7FFF0000, 944639010}) {
        SCOPED_TRACE(seed);
        RandomState random;
        SeedRandom(random, seed);
        for (int i = 0; i < 2000; ++i) {
            double u = NextFrom(random);
            ASSERT_GE(u, 0.0);
            ASSERT_LT(u, 1.0);
            ASSERT_GE(random.ix1, 0);
            ASSERT_GE(random.ix2, 0);
            ASSERT_GE(random.ix3, 0);
        }
    }
}

TEST(RandomSource, RandomBelowStaysBelowItsBound) {
    test::TestRun run;
    EXPECT_EQ(RandomBelow(run.state, 0), 0);
    EXPECT_EQ(RandomBelow(run.state, 1), 0);
    // ASSERT guards the index into this array, as EXPECT would go on with a bad one. 5000 even
    // draws would miss one of seven values with a chance of (6/7)^5000, which is practically nil.
    bool seen[7] = {};
    for (int i = 0; i < 5000; ++i) {
        std::int64_t n = RandomBelow(run.state, 7);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 7);
        seen[n] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
}

}  // namespace
}  // namespace tolma
