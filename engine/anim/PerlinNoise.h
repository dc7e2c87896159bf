#pragma once
#include "engine/core/Float4.h"

namespace engine {

/// Smooth 2D gradient noise in [0, 1], 0.5 at every integer lattice point. A pure function with
/// a fixed permutation, so every run and platform samples the same field. The field repeats
/// every 256 units along each axis.
float PerlinNoise(float x, float y);

/// The noise at four points at once, lane by lane the bits of PerlinNoise(x[i], y[i]), for a
/// fraction of the cost of four single samples.
Float4 PerlinNoise(Float4 x, Float4 y);

} // namespace engine
