#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/PerlinNoise.h"
#include "engine/anim/PerlinNoiseRows.h"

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

// Four samples at once must give each lane the bits of a single sample, wherever the points
// fall: inside cells, exactly on and next to lattice lines, below zero, around the sway's offset,
// at the edge of the integer range and past it, and at values that are not numbers. Each case's
// points are sampled in every lane position, next to ordinary points.
TEST(PerlinNoise, FourAtOnceGiveTheBitsOfOneAtATime) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto below = [](float v) { return std::nextafter(v, -inf); };
    const auto above = [](float v) { return std::nextafter(v, inf); };
    struct Case {
        const char* what;
        std::vector<float> values;
    };
    std::vector<Case> cases = {
        {"lattice lines and their neighbours",
         {0.0f, -0.0f, 1.0f, -1.0f, 255.0f, 256.0f, -256.0f, below(1.0f), above(1.0f), below(0.0f), above(0.0f),
          below(-1.0f), above(-1.0f), below(256.0f), above(-256.0f)}},
        {"negative cells", {-0.25f, -0.5f, -0.75f, -3.3f, -17.9f, -255.5f, -999.99f}},
        {"around the sway's offset", {999.0f, 1000.0f, 1000.3f, below(1000.0f), above(1000.0f), 1024.75f, 987.125f}},
        {"the edge of the integer range",
         {2147483520.0f, -2147483520.0f, 2147483648.0f, -2147483648.0f, 1e10f, -1e10f, 3e38f}},
        {"not finite", {inf, -inf, nan}},
    };
    // Ordinary points, many cells and fractions, to fill the other lanes.
    std::vector<float> ordinary;
    for (float v = -40.0f; v < 40.0f; v += 0.377f) ordinary.push_back(v);
    cases.push_back({"ordinary points", ordinary});

    const auto bits = [](float v) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (const Case& c : cases)
        for (std::size_t i = 0; i < c.values.size(); ++i)
            for (std::size_t k = 0; k < ordinary.size(); k += 7)
                for (int lane = 0; lane < 4; ++lane) {
                    engine::Float4 x, y;
                    for (int l = 0; l < 4; ++l) {
                        x[l] = ordinary[(k + 3 * static_cast<std::size_t>(l)) % ordinary.size()];
                        y[l] = ordinary[(k + 5 * static_cast<std::size_t>(l) + 11) % ordinary.size()];
                    }
                    // The case's value in this lane as x, as y, and as both, by turns.
                    const float v = c.values[i];
                    const std::size_t turn = (i + k) % 3;
                    if (turn != 1) x[lane] = v;
                    if (turn != 0) y[lane] = c.values[(i + k) % c.values.size()];
                    const auto expectLanes = [&](engine::Float4 four, engine::Float4 xs, const char* how) {
                        for (int l = 0; l < 4; ++l)
                            ASSERT_EQ(bits(four[l]), bits(PerlinNoise(xs[l], y[l])))
                                << c.what << ", " << how << ": lane " << l << " of (" << xs[0] << ", " << y[0] << ") ("
                                << xs[1] << ", " << y[1] << ") (" << xs[2] << ", " << y[2] << ") (" << xs[3] << ", "
                                << y[3] << ")";
                    };
                    expectLanes(PerlinNoise(x, y), x, "four points");
                    // Rows worked out once serve every x sampled along them; a later x in the
                    // cells of the last reuses their gradients, one elsewhere looks them up again.
                    engine::PerlinNoiseRows rows(y);
                    const engine::Float4 other = {x[3] + 0.61f, x[0] - 2.3f, x[1] + 7.0f, x[2] - 0.5f};
                    const engine::Float4 nudged = x + 0.01f;
                    expectLanes(rows.Sample(x), x, "rows, first x");
                    expectLanes(rows.Sample(nudged), nudged, "rows, x nudged within its cells");
                    expectLanes(rows.Sample(other), other, "rows, x in other cells");
                    expectLanes(rows.Sample(x), x, "rows, back to the first x");
                }
}

// A block of groups sampled together gives each group the bits of its own samples, whatever its
// neighbours in the block are: far and not-a-number lanes next to ordinary ones, a second sample
// in the same cells as the first, in others, or only in some lanes, and an odd count of groups.
TEST(PerlinNoise, BlocksOfGroupsGiveTheBitsOfOneAtATime) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    using engine::Float4;
    const std::vector<Float4> ys = {Float4{1000.2f, 999.7f, 1003.9f, 1000.0f},
                                    Float4{-3.5f, 0.25f, 7.75f, -0.0f},
                                    Float4{3e9f, 1.5f, 2.5f, 3.5f},
                                    Float4{12.1f, nan, 12.3f, 12.4f},
                                    Float4{40.6f, -40.6f, 0.9f, 255.5f},
                                    Float4{1000.5f, 1000.5f, 1000.5f, 1000.5f},
                                    Float4{-255.9f, 511.1f, 17.0f, 0.999f}};
    const std::vector<Float4> xs = {Float4{1000.3f, 1001.9f, 998.1f, 1000.0f},
                                    Float4{5e9f, 0.5f, 1.5f, 2.5f},
                                    Float4{0.1f, 0.2f, 0.3f, 0.4f},
                                    Float4{8.8f, 9.9f, -1.1f, 0.0f},
                                    Float4{-7.01f, 7.01f, 63.5f, -63.5f},
                                    Float4{1000.01f, 1000.49f, 1000.99f, 1001.0f},
                                    Float4{3.3f, 4.4f, nan, 6.6f}};
    // The second samples: all lanes within their first cells, all across a cell edge, some across.
    const std::vector<Float4> steps = {Float4{0.001f, 0.002f, 0.003f, 0.0f}, Float4{1.0f, -1.0f, 2.0f, -2.0f},
                                       Float4{0.0f, 0.6f, -0.4f, 0.02f}};
    const auto bits = [](float v) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (std::size_t count = 1; count <= ys.size(); ++count)
        for (const Float4& step : steps) {
            std::vector<engine::PerlinNoiseRows> rows(count);
            std::vector<Float4> first(count), second(count), again(count);
            for (std::size_t g = 0; g < count; ++g) again[g] = xs[g] + step;
            engine::PerlinNoiseRows::PlaceAndSample(ys.data(), xs.data(), rows.data(), first.data(), count);
            engine::PerlinNoiseRows::Sample(rows.data(), again.data(), second.data(), count);
            for (std::size_t g = 0; g < count; ++g)
                for (int l = 0; l < 4; ++l) {
                    ASSERT_EQ(bits(first[g][l]), bits(PerlinNoise(xs[g][l], ys[g][l])))
                        << "first sample, " << count << " groups, group " << g << " lane " << l;
                    ASSERT_EQ(bits(second[g][l]), bits(PerlinNoise(again[g][l], ys[g][l])))
                        << "second sample, " << count << " groups, group " << g << " lane " << l << ", step "
                        << step[l];
                }
        }
}

} // namespace
