#pragma once
#include <array>
#include <cstdint>

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// Knuth's subtractive generator in the exact form every road is drawn with, so a level number
/// gives the same road on every device and build. All state arithmetic wraps as 32-bit
/// two's-complement integers.
class SubtractiveRandom {
public:
    explicit SubtractiveRandom(std::int32_t seed);

    /// The next raw sample, in [0, 2147483647).
    std::int32_t NextRaw();
    /// A double in [0, 1): the raw sample times 1 / 2147483647.
    double NextDouble();
    /// An integer in [min, max). Equal bounds give `min` but still use up one sample, so the
    /// draws after it stay in step. A `min` above `max` is reported and gives `min` undrawn.
    std::int32_t Next(std::int32_t min, std::int32_t max);

private:
    std::array<std::int32_t, 56> seedArray_{};
    int inext_ = 0;
    int inextp_ = 21;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
