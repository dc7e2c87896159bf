/*
 * Checks how an animation curve turns its keys into values. Each test builds small curves and
 * reads them back through Evaluate or Keys. The expected numbers come from cubic Hermite
 * interpolation between neighbouring keys, with the end values held outside the key range.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/anim/AnimationCurve.h"

namespace {
using engine::AnimationCurve;
using engine::Keyframe;

// One row of the table below; name is printed on failure, so it should tell the rows apart.
struct CurveCase {
    const char* name;
    AnimationCurve curve;
    float time;
    float expected;
};

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndHoldsBeyondTheEnds) {
    const AnimationCurve rise{{0, 0, 0, 0}, {1, 1, 0, 0}};
    // At 0.75 the second segment is half done and 0.5 long: 0.5 from the first value plus -0.125 *
    // 0.5 * -4 = 0.25 from the arriving tangent gives 0.75.
    const AnimationCurve hill{{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, 0}};
    // An infinite tangent turns its segment into a step, so 0.99 still reads the left key's 3.
    const float inf = std::numeric_limits<float>::infinity();
    const CurveCase cases[] = {
        {"no keys reads 0", AnimationCurve{}, 0.4f, 0.0f},
        {"one key everywhere", AnimationCurve{{0.3f, 2.5f, 1, 1}}, 9.0f, 2.5f},
        {"linear midpoint", AnimationCurve::Linear(), 0.5f, 0.5f},
        {"linear over its own span", AnimationCurve::Linear(2, 10, 4, 20), 3.5f, 17.5f},
        {"flat tangents ease in", rise, 0.25f, 0.15625f},
        {"flat tangents midpoint", rise, 0.5f, 0.5f},
        {"before the first key", rise, -3.0f, 0.0f},
        {"after the last key", rise, 7.0f, 1.0f},
        {"exactly on an inner key", hill, 0.5f, 1.0f},
        {"second segment uses its own keys", hill, 0.75f, 0.75f},
        {"infinite tangent steps", AnimationCurve{{0, 3, 0, inf}, {1, 8, 0, 0}}, 0.99f, 3.0f},
        {"keys given out of order are sorted", AnimationCurve{{1, 1, 1, 1}, {0, 0, 1, 1}}, 0.5f, 0.5f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
}

TEST(AnimationCurve, TangentsShapeTheSegment) {
    // Steep out of the first key: ahead of the straight line early on.
    const AnimationCurve fast{{0, 0, 0, 3}, {1, 1, 0, 0}};
    EXPECT_GT(fast.Evaluate(0.2f), 0.2f);
    // Arriving from above the last key: the curve passes 1 on the way.
    const AnimationCurve over{{0, 0, 0, 6}, {1, 1, -6, 0}};
    // At 0.5 the value is 0.5 + 0.125 * 6 + 0.125 * 6 = 2, well past both keys.
    float highest = 0;
    for (int i = 0; i <= 100; ++i) highest = std::max(highest, over.Evaluate(static_cast<float>(i) / 100));
    EXPECT_GT(highest, 1.0f);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndReplacesAtTheSameTime) {
    AnimationCurve curve;
    curve.AddKey({1, 5});
    curve.AddKey({0, 1});
    curve.AddKey({0.5f, 2});
    // The fourth call hits an existing time, so the count stays at three and the value 2 becomes
    // 3.
    curve.AddKey({0.5f, 3});
    ASSERT_EQ(curve.Length(), 3u);
    EXPECT_EQ(curve.Keys()[0].time, 0);
    EXPECT_EQ(curve.Keys()[1].value, 3);
    EXPECT_EQ(curve.Keys()[2].time, 1);
}
} // namespace
