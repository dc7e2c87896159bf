#pragma once
#include <memory>
#include <vector>

#include "game/level/Tile.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// A drawn road: its tiles in order, index 0 nearest the start.
class Road {
public:
    std::vector<std::shared_ptr<const Tile>> tiles;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
