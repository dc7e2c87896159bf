#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/Float4.h"

namespace engine {
namespace detail {
template <class T>
struct NoiseNumbers;
} // namespace detail

/// Four heights of the noise field, one a lane, for sampling it at several points along each:
/// what the samples at a height share is worked out once, and the corner gradients of the last
/// cells sampled are kept, so a later sample in the same cells skips the table lookups. Sample(x)
/// gives lane by lane the bits of PerlinNoise(x[i], y[i]).
class PerlinNoiseRows {
public:
    /// Rows not yet worked out (room in an array), to be assigned before sampling.
    PerlinNoiseRows() = default;
    explicit PerlinNoiseRows(Float4 y);
    Float4 Sample(Float4 x);

    /// rows[i] = PerlinNoiseRows(y[i]), then noise[i] = rows[i].Sample(x[i]), for each of `count`
    /// groups, in one pass and with several groups in flight at once, so that one group's lookups
    /// overlap another's arithmetic.
    static void PlaceAndSample(const Float4* y, const Float4* x, PerlinNoiseRows* rows, Float4* noise,
                               std::size_t count);
    /// noise[i] = rows[i].Sample(x[i]) for each of `count` groups, several in flight at once.
    static void Sample(PerlinNoiseRows* rows, const Float4* x, Float4* noise, std::size_t count);

private:
    void Place(Float4 y, const detail::NoiseNumbers<Float4>& n);
    void LookUp(Int4 columns);
    Float4 SampleFar(Float4 x) const;
    template <bool Placing, std::size_t K>
    static void SampleGroups(const Float4* y, PerlinNoiseRows* rows, const Float4* x, Float4* noise,
                             const detail::NoiseNumbers<Float4>& n);

    Float4 y_;
    // Each lane's fraction within its row of cells, the fraction less one, and its fade.
    Float4 fraction_, fractionBelowOne_, fade_;
    // Each lane's row of cells, as the byte offset of its first corner pair.
    alignas(16) std::uint32_t rowOffset_[4];
    // The cell columns of the gradients kept (-1 before any), each corner's gradient x and its
    // gradient y times the lane's distance from the corner along y.
    Int4 columns_;
    Float4 gradientX_[4], gradientYTerm_[4];
    // Whether every lane's y takes the integer path (within int range, not NaN).
    bool inRange_;
};

} // namespace engine
