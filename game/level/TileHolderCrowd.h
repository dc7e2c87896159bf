#pragma once
#include "game/level/TileHolder.h"

namespace Kestrun::Scripts::Systems::Crowds {
class Crowd;
}

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// A tile with an enemy crowd standing on it.
class TileHolderCrowd : public TileHolder {
public:
    Crowds::Crowd* crowd = nullptr;
    void Initialize(const Tile& tile) override;
    void ResetData() override;
    void Prepare() override;
    void DiscardPrepared() override;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
