#pragma once
#include <cstdint>

namespace Corvel::Scripts::Systems::PubSubSystem {

/// Published by the developer console when it asks the game to jump to a level.
struct LevelSetEvent {
    std::int32_t Level = 0;
};

} // namespace Corvel::Scripts::Systems::PubSubSystem
