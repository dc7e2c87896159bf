#pragma once

namespace engine {

/// Smooth 2D gradient noise in [0, 1], 0.5 at every integer lattice point. A pure function with
/// a fixed permutation, so every run and platform samples the same field. The field repeats
/// every 256 units along each axis.
float PerlinNoise(float x, float y);

} // namespace engine
