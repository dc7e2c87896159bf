#pragma once
#include <cstdint>

namespace engine {

/// v + 1 in two's complement: the largest value wraps to the smallest instead of overflowing.
/// Stored counters are 32-bit and may legitimately sit at the limit (levels are seeds, any value goes).
constexpr std::int32_t WrappingIncrement(std::int32_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + 1u);
}

} // namespace engine
