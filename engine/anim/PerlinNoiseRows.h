#pragma once
#include <cstdint>

#include "engine/core/Float4.h"

namespace engine {

/// Four heights of the noise field, one a lane, for sampling it at several points along each:
/// what the samples at a height share is worked out once. Sample(x) gives lane by lane the bits
/// of PerlinNoise(x[i], y[i]).
class PerlinNoiseRows {
public:
    /// Rows not yet worked out (room in an array), to be assigned before sampling.
    PerlinNoiseRows() = default;
    explicit PerlinNoiseRows(Float4 y);
    Float4 Sample(Float4 x) const;

private:
    Float4 y_;
    // Each lane's fraction within its row of cells and that fraction's fade, and the row.
    Float4 fraction_;
    Float4 fade_;
    alignas(16) std::uint32_t row_[4];
    // Whether every lane's y takes the integer path (within int range, not NaN).
    bool inRange_;
};

} // namespace engine
