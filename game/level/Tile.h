#pragma once
#include <memory>

#include "game/level/SeedKeeper.h"
#include "game/level/TileType.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// One tile of a road. A plain Tile is the start tile.
class Tile : public SeedKeeper {
public:
    Tile(std::shared_ptr<SubtractiveRandom> random, TileType tileType)
        : SeedKeeper(std::move(random)), type(tileType) {}

    TileType type;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
