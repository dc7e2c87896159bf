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
    /// Called on the inactive copy built ahead when the level is drawn: builds now, inactive,
    /// what the tile would otherwise build during play.
    virtual void Prepare() {}
    /// Destroys what Prepare built and play did not use (also when the tile itself was never laid out).
    virtual void DiscardPrepared() {}
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
