#include "engine/core/ComponentType.h"

namespace engine::detail {

std::uint32_t NextComponentTypeId() {
    static std::uint32_t next = 0;
    return ++next;
}

} // namespace engine::detail
