/*
 * Produces a repeatable number sequence from a seed: the constructor fills table slots 1 to 55,
 * and each sample subtracts two slots and stores the result back. Next draws through NextDouble
 * and NextRaw, so all three advance the same sequence, and one extra or missing call shifts every
 * later result.
 */
#include "game/level/SubtractiveRandom.h"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {
namespace {
constexpr std::int32_t kMBig = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMSeed = 161803398;

// Wrapping 32-bit arithmetic: the reference generator relies on it for large seeds.
std::int32_t Sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t Add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
} // namespace

SubtractiveRandom::SubtractiveRandom(std::int32_t seed) {
    // The smallest integer cannot be negated in 32 bits, so it is replaced by the largest. Seeds 5
    // and -5 give the same sequence.
    const std::int32_t d = seed == std::numeric_limits<std::int32_t>::min() ? kMBig : (seed < 0 ? -seed : seed);
    std::int32_t mj = Sub(kMSeed, d);
    seedArray_[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // Visits slots 1 to 54 once each in scattered order: 21, 42, 8, 29 and so on.
        const int ii = (21 * i) % 55;
        seedArray_[ii] = mk;
        mk = Sub(mj, mk);
        if (mk < 0) mk = Add(mk, kMBig);
        mj = seedArray_[ii];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            seedArray_[i] = Sub(seedArray_[i], seedArray_[1 + (i + 30) % 55]);
            if (seedArray_[i] < 0) seedArray_[i] = Add(seedArray_[i], kMBig);
        }
    }
    inext_ = 0;
    // The first sample therefore subtracts slot 22 from slot 1; both indices wrap from 55 to 1.
    inextp_ = 21;
}

std::int32_t SubtractiveRandom::NextRaw() {
    if (++inext_ >= 56) inext_ = 1;
    if (++inextp_ >= 56) inextp_ = 1;
    std::int32_t r = Sub(seedArray_[inext_], seedArray_[inextp_]);
    // Keeps the largest integer out of the samples, so NextDouble stays below 1.
    if (r == kMBig) --r;
    if (r < 0) r = Add(r, kMBig);
    seedArray_[inext_] = r;
    return r;
}

double SubtractiveRandom::NextDouble() { return NextRaw() * (1.0 / kMBig); }

std::int32_t SubtractiveRandom::Next(std::int32_t min, std::int32_t max) {
    if (min > max) {
        engine::Log::Error("Random draw between " + std::to_string(min) + " and " + std::to_string(max) +
                           ": the minimum is greater than the maximum");
        return min;
    }
    // The range can exceed 32 bits (e.g. from the smallest to the largest integer).
    const std::int64_t range = static_cast<std::int64_t>(max) - min;
    // For bounds 1 and 7, a sample of 0.5 gives offset 3 and result 4; truncation keeps 7 itself
    // out.
    const auto offset = static_cast<std::int64_t>(NextDouble() * static_cast<double>(range));
    return static_cast<std::int32_t>(min + offset);
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
