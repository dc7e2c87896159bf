#include "engine/core/ComponentType.h"

#include <atomic>

namespace engine::detail {

std::uint32_t NextComponentTypeId() {
    // Two classes met for the first time at once must never share an id.
    static std::atomic<std::uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace engine::detail
