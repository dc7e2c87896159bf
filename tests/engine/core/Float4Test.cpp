#include <cstdint>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/Float4.h"

namespace {
using engine::Float4;

std::uint32_t Bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Four points of an array of 3D vectors become the x's, the y's and the z's, and go back to the
// same twelve floats; the floats around them stay untouched.
TEST(Float4, TriplesSplitIntoMembersAndBack) {
    float in[14];
    for (int i = 0; i < 14; ++i) in[i] = 1.0f + static_cast<float>(i);
    Float4 x, y, z;
    engine::LoadTriples(in + 1, x, y, z);
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(x[lane], in[1 + 3 * lane]) << "lane " << lane;
        EXPECT_EQ(y[lane], in[2 + 3 * lane]) << "lane " << lane;
        EXPECT_EQ(z[lane], in[3 + 3 * lane]) << "lane " << lane;
    }
    float out[14];
    for (float& v : out) v = -1.0f;
    engine::StoreTriples(out + 1, x, y, z);
    EXPECT_EQ(out[0], -1.0f);
    for (int i = 1; i < 13; ++i) EXPECT_EQ(out[i], in[i]) << "float " << i;
    EXPECT_EQ(out[13], -1.0f);
}

// Max and Min give each lane the bits of `a > b ? a : b` and `a < b ? a : b`, so the fast path
// and the portable one agree where they are most likely to differ: equal zeros of either sign,
// and NaN on either side.
TEST(Float4, MaxAndMinKeepTheSecondOperandOnTiesAndNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, nan, std::numeric_limits<float>::infinity()};
    for (float a : values)
        for (float b : values) {
            const Float4 va = {a, b, a, 0.25f}, vb = {b, a, a, 0.75f};
            const Float4 max = engine::Max(va, vb), min = engine::Min(va, vb);
            for (int lane = 0; lane < 4; ++lane) {
                const float l = va[lane], r = vb[lane];
                EXPECT_EQ(Bits(max[lane]), Bits(l > r ? l : r)) << "max of " << l << " and " << r;
                EXPECT_EQ(Bits(min[lane]), Bits(l < r ? l : r)) << "min of " << l << " and " << r;
            }
        }
}

} // namespace
