#pragma once

namespace engine {

/// Overshoot of the Back eases unless a tween sets its own.
inline constexpr float kDefaultOvershoot = 1.70158f;

/// The standard easing curves: each maps normalised time 0..1 to progress (0 at 0, 1 at 1).
/// Back and Elastic leave 0..1 on the way; Back's overshoot is settable.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The ease every tween uses unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Progress of `ease` at time `t` (clamped to 0..1). `overshoot` is used by the Back eases only.
float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot);

} // namespace engine
