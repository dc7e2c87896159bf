#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/PerlinNoise.h"

namespace {
using engine::PerlinNoise;

TEST(PerlinNoise, StaysInUnitRangeAndUsesMostOfIt) {
    float lo = 1, hi = 0;
    double sum = 0;
    int n = 0;
    for (float x = -50.0f; x < 50.0f; x += 0.173f)
        for (float y = -50.0f; y < 50.0f; y += 0.219f) {
            const float v = PerlinNoise(x, y);
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
            ++n;
        }
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
    EXPECT_NEAR(sum / n, 0.5, 0.02);
}

TEST(PerlinNoise, IsSmoothEverywhereIncludingCellEdgesAndFarOffsets) {
    // The sway samples around an offset of 1000; the field must be as smooth there as at 0.
    for (float base : {0.0f, -3.0f, 1000.0f}) {
        float worst = 0;
        for (float x = base - 2.0f; x < base + 2.0f; x += 0.0137f)
            for (float y = base - 2.0f; y < base + 2.0f; y += 0.0291f) {
                const float v = PerlinNoise(x, y);
                worst = std::max(
                    {worst, std::abs(PerlinNoise(x + 1e-3f, y) - v), std::abs(PerlinNoise(x, y + 1e-3f) - v)});
            }
        EXPECT_LT(worst, 3e-3f) << "around " << base;
        EXPECT_GT(worst, 1e-5f) << "the field should not be flat around " << base;
    }
}

TEST(PerlinNoise, IsAFixedFunction) {
    EXPECT_EQ(PerlinNoise(3, -7), 0.5f); // lattice points carry no gradient contribution
    EXPECT_EQ(PerlinNoise(12.25f, 7.5f), PerlinNoise(12.25f, 7.5f));
    EXPECT_EQ(PerlinNoise(12.25f, 7.5f), PerlinNoise(12.25f + 256, 7.5f - 256));
    EXPECT_NE(PerlinNoise(12.25f, 7.5f), PerlinNoise(7.5f, 12.25f));
    // Golden samples: a change to the permutation or the gradients shows up here.
    EXPECT_NEAR(PerlinNoise(0.5f, 0.5f), 0.58838832f, 1e-6f);
    EXPECT_NEAR(PerlinNoise(1000.3f, 999.8f), 0.38239083f, 1e-6f);
    EXPECT_NEAR(PerlinNoise(-4.71f, 2.2f), 0.32982302f, 1e-6f);
    EXPECT_EQ(PerlinNoise(NAN, 1), 0.5f);
    EXPECT_EQ(PerlinNoise(1e30f, 1), 0.5f);
}

} // namespace
