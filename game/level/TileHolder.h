#pragma once
#include "engine/core/Component.h"
#include "game/level/Tile.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// Sits at the root of every tile template and brings its road record to life. A plain
/// TileHolder serves the start tile.
class TileHolder : public engine::Component {
public:
    /// Receives the tile record right after the copy is placed on the road.
    virtual void Initialize(const Tile& tile) { (void)tile; }
    /// Called just before the tile object is destroyed.
    virtual void ResetData() {}
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
