#pragma once
#include <span>

namespace engine {

/// Smooth 2D gradient noise in [0, 1], 0.5 at every integer lattice point. A pure function with
/// a fixed permutation, so every run and platform samples the same field. The field repeats
/// every 256 units along each axis.
float PerlinNoise(float x, float y);

/// The noise at many points: out[i] = PerlinNoise(x[i], y[i]), to the bit, for the first
/// min(x, y, out) sizes. Several samples are computed at once, so sampling a whole set of points
/// costs a fraction of sampling them one by one.
void PerlinNoise(std::span<const float> x, std::span<const float> y, std::span<float> out);

} // namespace engine
