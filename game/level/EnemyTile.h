#pragma once
#include <cstdint>
#include <memory>

#include "game/level/Tile.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// A tile with an opponent: an enemy crowd of UnitCount units (type Crowd), or the giant with
/// UnitCount hit points (type Finish).
class EnemyTile : public Tile {
public:
    EnemyTile(std::shared_ptr<SubtractiveRandom> random, TileType tileType, std::int32_t unitCount)
        : Tile(std::move(random), tileType), unitCount_(unitCount) {}

    std::int32_t UnitCount() const { return unitCount_; }

private:
    std::int32_t unitCount_;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
