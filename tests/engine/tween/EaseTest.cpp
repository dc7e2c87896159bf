/*
 * Compares EvaluateEase with a table of reference values, then checks its behaviour outside the
 * unit range and with a chosen Back overshoot. One test loops over the table, sampling three inner
 * points and both ends of each curve. Linear is not in the table and gets its own check in that
 * test. The results depend on the arguments alone, so plain TEST is enough and no engine has to be
 * set up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/Ease.h"

namespace {
using engine::Ease;
using engine::EvaluateEase;

// Reference values at t = 0.25, 0.5, 0.8, worked out from the classic (t, b, c, d) forms of each
// curve (Back with overshoot 1.70158, Elastic with amplitude 1 and period 0.3, 0.45 for InOut).
struct Curve {
    Ease ease;
    // Same order as `ts` in the first test; a sample point changed there needs a new column of
    // values here.
    float at[3];
};
// For example, at t = 0.8 InQuad gives 0.8 * 0.8 = 0.64 and OutQuad gives 1 - 0.2 * 0.2 = 0.96.
const std::vector<Curve> kCurves = {
    {Ease::InSine, {0.0761205f, 0.2928932f, 0.6909830f}},
    {Ease::OutSine, {0.3826834f, 0.7071068f, 0.9510565f}},
    {Ease::InOutSine, {0.1464466f, 0.5000000f, 0.9045085f}},
    {Ease::InQuad, {0.0625000f, 0.2500000f, 0.6400000f}},
    {Ease::OutQuad, {0.4375000f, 0.7500000f, 0.9600000f}},
    {Ease::InOutQuad, {0.1250000f, 0.5000000f, 0.9200000f}},
    {Ease::InCubic, {0.0156250f, 0.1250000f, 0.5120000f}},
    {Ease::OutCubic, {0.5781250f, 0.8750000f, 0.9920000f}},
    {Ease::InOutCubic, {0.0625000f, 0.5000000f, 0.9680000f}},
    {Ease::InQuart, {0.0039062f, 0.0625000f, 0.4096000f}},
    {Ease::OutQuart, {0.6835938f, 0.9375000f, 0.9984000f}},
    {Ease::InOutQuart, {0.0312500f, 0.5000000f, 0.9872000f}},
    {Ease::InQuint, {0.0009766f, 0.0312500f, 0.3276800f}},
    {Ease::OutQuint, {0.7626953f, 0.9687500f, 0.9996800f}},
    {Ease::InOutQuint, {0.0156250f, 0.5000000f, 0.9948800f}},
    {Ease::InExpo, {0.0055243f, 0.0312500f, 0.2500000f}},
    {Ease::OutExpo, {0.8232233f, 0.9687500f, 0.9960938f}},
    {Ease::InOutExpo, {0.0156250f, 0.5000000f, 0.9921875f}},
    {Ease::InCirc, {0.0317542f, 0.1339746f, 0.4000000f}},
    {Ease::OutCirc, {0.6614378f, 0.8660254f, 0.9797959f}},
    {Ease::InOutCirc, {0.0669873f, 0.5000000f, 0.9582576f}},
    {Ease::InElastic, {-0.0055243f, -0.0156250f, -0.1250000f}},
    {Ease::OutElastic, {0.9116117f, 1.0156250f, 1.0019531f}},
    {Ease::InOutElastic, {0.0119694f, 0.5000000f, 1.0039062f}},
    {Ease::InBack, {-0.0641366f, -0.0876975f, 0.2941978f}},
    {Ease::OutBack, {0.8174097f, 1.0876975f, 1.0464506f}},
    {Ease::InOutBack, {-0.0996818f, 0.5000000f, 1.0925557f}},
    {Ease::InBounce, {0.0273438f, 0.2343750f, 0.6975000f}},
    {Ease::OutBounce, {0.4726562f, 0.7656250f, 0.9400000f}},
    {Ease::InOutBounce, {0.1171875f, 0.5000000f, 0.8862500f}},
};

TEST(Ease, CurvesMatchTheirDefinitionsAtSamplePoints) {
    const float ts[3] = {0.25f, 0.5f, 0.8f};
    for (const auto& c : kCurves) {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(EvaluateEase(c.ease, ts[i]), c.at[i], 2e-6f)
                << "ease " << static_cast<int>(c.ease) << " at " << ts[i];
        // The ends need a check of their own: the bare InExpo formula 2^(10(t - 1)) gives about
        // 0.00098 at t = 0, which this tolerance rejects.
        EXPECT_NEAR(EvaluateEase(c.ease, 0.0f), 0.0f, 1e-6f) << static_cast<int>(c.ease);
        EXPECT_NEAR(EvaluateEase(c.ease, 1.0f), 1.0f, 1e-6f) << static_cast<int>(c.ease);
    }
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::Linear, 0.3f), 0.3f);
}

TEST(Ease, TimeOutsideTheUnitRangeIsClamped) {
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutBack, -0.5f), 0.0f);
    // Back would run far off without the clamp: the InBack formula at t = 2 gives about 14.8.
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InBack, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::InOutElastic, 7.0f), 1.0f);
}

TEST(Ease, BackOvershootIsSettable) {
    // Without overshoot Back is the cubic; a larger one swings further past the end.
    EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.3f, 0.0f), EvaluateEase(Ease::OutCubic, 0.3f), 1e-6f);
    EXPECT_NEAR(EvaluateEase(Ease::InBack, 0.6f, 0.0f), EvaluateEase(Ease::InCubic, 0.6f), 1e-6f);
    // At t = 0.5 OutBack equals 1 + 0.125 * (s - 1) for an overshoot s, so 3 gives 1.25 against
    // 1.0877 for the default.
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.5f, 3.0f), EvaluateEase(Ease::OutBack, 0.5f));
}
} // namespace
