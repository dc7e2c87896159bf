/*
 * Pins the generator's number stream to fixed samples and checks how its other draws derive from
 * it. Several tests run two generators from equal seeds in step: one is drawn through the method
 * under test, the other supplies the raw or unit samples for the expected value. That works only
 * while both consume the same number of samples.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "game/level/SubtractiveRandom.h"

namespace {
using Kestrun::Scripts::Systems::LevelGeneration::SubtractiveRandom;
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(SubtractiveRandom, SeedZeroGivesTheReferenceSamples) {
    SubtractiveRandom random(0);
    EXPECT_EQ(random.NextRaw(), 1559595546);
    EXPECT_EQ(random.NextRaw(), 1755192844);
    EXPECT_EQ(random.NextRaw(), 1649316166);
}

TEST(SubtractiveRandom, UnitDrawIsRawSampleOverMBig) {
    SubtractiveRandom raw(0), unit(0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(unit.NextDouble(), raw.NextRaw() * (1.0 / 2147483647.0));
}

TEST(SubtractiveRandom, NegativeSeedsMirrorPositiveOnesAndTheSmallestSeedMatchesTheLargest) {
    // kMin has no positive counterpart in 32 bits, so it is paired with kMax, the seed that kMin +
    // 1 mirrors.
    struct Case {
        std::int32_t a, b;
    } cases[] = {{-5, 5}, {-1, 1}, {kMin, kMax}, {kMin + 1, kMax}};
    for (auto c : cases) {
        SubtractiveRandom a(c.a), b(c.b);
        for (int i = 0; i < 200; ++i) ASSERT_EQ(a.NextRaw(), b.NextRaw()) << c.a << " vs " << c.b << " at " << i;
    }
}

TEST(SubtractiveRandom, ExtremeSeedsStayInRange) {
    // The largest seeds drive the seeding arithmetic past 32 bits; it must wrap, not misbehave.
    for (std::int32_t seed : {kMin, kMax, kMax - 1, 161803398, 161803399, -161803398}) {
        SubtractiveRandom random(seed);
        for (int i = 0; i < 1000; ++i) {
            const std::int32_t r = random.NextRaw();
            ASSERT_GE(r, 0) << seed;
            ASSERT_LT(r, kMax) << seed;
        }
    }
}

TEST(SubtractiveRandom, IntegerDrawTruncatesTheScaledUnitDraw) {
    SubtractiveRandom draws(0), units(0);
    for (int i = 0; i < 200; ++i) {
        const double u = units.NextDouble();
        // For seed 0 the first unit sample is about 0.726: 0.726 * 50 = 36.3, cut to 36, gives 86.
        EXPECT_EQ(draws.Next(50, 100), 50 + static_cast<int>(u * 50));
    }
    SubtractiveRandom negative(3), reference(3);
    for (int i = 0; i < 50; ++i) {
        const int r = negative.Next(-10, -3);
        // Only the non-negative offset is truncated, so results run from -10 to -4; cutting a
        // negative sum would round towards zero.
        EXPECT_EQ(r, -10 + static_cast<int>(reference.NextDouble() * 7));
        EXPECT_GE(r, -10);
        EXPECT_LT(r, -3);
    }
}

TEST(SubtractiveRandom, EqualBoundsGiveMinAndStillUseASample) {
    SubtractiveRandom random(42), reference(42);
    EXPECT_EQ(random.Next(7, 7), 7);
    // Matches the sample used by the equal-bounds draw, so both streams are at their second sample
    // below.
    reference.NextRaw();
    EXPECT_EQ(random.NextRaw(), reference.NextRaw());
}

TEST(SubtractiveRandom, FullRangeDrawDoesNotOverflow) {
    SubtractiveRandom random(9);
    for (int i = 0; i < 100; ++i) {
        // kMax - kMin is 4294967295, too wide for a 32-bit difference.
        const std::int32_t r = random.Next(kMin, kMax);
        EXPECT_LT(r, kMax);
    }
}

TEST(SubtractiveRandom, MinAboveMaxIsReportedAndDrawsNothing) {
    engine::LogCapture log;
    SubtractiveRandom random(0);
    EXPECT_EQ(random.Next(5, 4), 5);
    EXPECT_EQ(log.Messages().size(), 1u);
    // Still the first sample of seed 0, so the rejected call consumed nothing.
    EXPECT_EQ(random.NextRaw(), 1559595546);
}

} // namespace
