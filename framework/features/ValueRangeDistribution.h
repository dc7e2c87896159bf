#pragma once
#include <glm/vec2.hpp>

#include "engine/anim/AnimationCurve.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

/// A value in a range shaped by a curve, with some jitter: for tuning values that grow over a
/// normalised position (a level's share of a run, say).
struct ValueRangeDistribution {
    /// x is the minimum, y the maximum.
    glm::vec2 valueRange{0.0f, 1.0f};
    engine::AnimationCurve valueDistribution = engine::AnimationCurve::Linear();
    /// Half-width of the uniform jitter added before clamping.
    float randomRange = 0.0f;

    /// min + curve(position) × (max − min), jittered, clamped to the range. Draws from the
    /// engine's random source.
    float Evaluate(float position) const;
};

} // namespace Corvel::Scripts::Systems::UpgradesSystem
