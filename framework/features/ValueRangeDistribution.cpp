/*
 * Maps a position through a curve into a value range, adds random jitter and clamps the result.
 */
#include "framework/features/ValueRangeDistribution.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

float ValueRangeDistribution::Evaluate(float position) const {
    const float a = valueRange.x, b = valueRange.y;
    const float d = valueDistribution.Evaluate(position);
    const float r = engine::Random::Range(-randomRange, randomRange);
    // For a range of 10 to 20, a curve value of 0.5 and jitter of 2, results lie between 13 and
    // 17; at a curve value of 1, anything above 20 is cut to 20. The min and max keep the clamp
    // bounds in order when the range is given reversed.
    return std::clamp(r + (a + d * (b - a)), std::min(a, b), std::max(a, b));
}

} // namespace Corvel::Scripts::Systems::UpgradesSystem
