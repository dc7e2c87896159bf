/*
 * Turns an ease, a time and an overshoot into a progress value, using nothing but its arguments,
 * so calls need no order. EvaluateEase clamps the time first and then picks a formula; the power
 * and bounce curves go through small helpers, the rest are written out in place. In-out curves
 * squeeze two halves together that meet at 0.5.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979323846f;

// Four parabolas of equal steepness, each touching 1 where it joins the next. The offsets follow
// from that: at t = 2/2.75 the second arc is 0.5/2.75 from its centre, giving 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Pow(float base, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= base;
    return r;
}

// In, Out and InOut of the power curves t^n.
float InPow(float t, int n) { return Pow(t, n); }
float OutPow(float t, int n) { return 1.0f - Pow(1.0f - t, n); }
// The factor 2^(n-1) makes the halves meet: for n = 3 at t = 0.5, 4 * 0.125 = 0.5, and the other
// half gives 1 - 1 * 0.5.
float InOutPow(float t, int n) {
    return t < 0.5f ? Pow(2.0f, n - 1) * Pow(t, n) : 1.0f - Pow(-2.0f * t + 2.0f, n) * 0.5f;
}
} // namespace

float EvaluateEase(Ease ease, float t, float s) {
    if (!(t > 0.0f)) t = 0.0f; // also catches NaN
    // The Circ curves rely on this bound too: past 1 their square roots would get a negative
    // argument.
    if (t > 1.0f) t = 1.0f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) * 0.5f;
    case Ease::InQuad: return InPow(t, 2);
    case Ease::OutQuad: return OutPow(t, 2);
    case Ease::InOutQuad: return InOutPow(t, 2);
    case Ease::InCubic: return InPow(t, 3);
    case Ease::OutCubic: return OutPow(t, 3);
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::InQuart: return InPow(t, 4);
    case Ease::OutQuart: return OutPow(t, 4);
    case Ease::InOutQuart: return InOutPow(t, 4);
    case Ease::InQuint: return InPow(t, 5);
    case Ease::OutQuint: return OutPow(t, 5);
    case Ease::InOutQuint: return InOutPow(t, 5);
    // The ends are pinned because the exponential misses them: at 0 it would give 2^-10, about
    // 0.001.
    case Ease::InExpo: return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
        if (t <= 0.0f) return 0.0f;
        if (t >= 1.0f) return 1.0f;
        return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                        : (std::sqrt(1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f)) + 1.0f) * 0.5f;
    case Ease::InElastic: {
        if (t <= 0.0f || t >= 1.0f) return t;
        constexpr float c = 2.0f * kPi / 3.0f;
        return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
    }
    case Ease::OutElastic: {
        if (t <= 0.0f || t >= 1.0f) return t;
        constexpr float c = 2.0f * kPi / 3.0f;
        return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
    }
    case Ease::InOutElastic: {
        if (t <= 0.0f || t >= 1.0f) return t;
        constexpr float c = 2.0f * kPi / 4.5f;
        // At t = 0.5 the sine's angle is -90 degrees, so wave is -1 and both branches give 0.5.
        const float wave = std::sin((20.0f * t - 11.125f) * c);
        return t < 0.5f ? -std::exp2(20.0f * t - 10.0f) * wave * 0.5f
                        : std::exp2(-20.0f * t + 10.0f) * wave * 0.5f + 1.0f;
    }
    // Negative until t = s / (s + 1), about 0.63 for the default overshoot; with s = 0 it is plain
    // t^3.
    case Ease::InBack: return (s + 1.0f) * t * t * t - s * t * t;
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
        const float k = s * 1.525f;
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return u * u * ((k + 1.0f) * u - k) * 0.5f;
        }
        const float u = 2.0f * t - 2.0f;
        return (u * u * ((k + 1.0f) * u + k) + 2.0f) * 0.5f;
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
    // Reached only by a value that is no enumerator; it gets linear progress.
    return t;
}

} // namespace engine
