#pragma once
#include "game/level/TileHolder.h"

namespace Kestrun::Scripts::Systems::Crowds {
class Giant;
}

namespace Kestrun::Scripts::Systems::LevelGeneration {

class Chest;

/// The last tile: the giant and the reward chest.
class TileHolderFinish : public TileHolder {
public:
    Crowds::Giant* giant = nullptr;
    Chest* chest = nullptr;

    void Initialize(const Tile& tile) override;
    void ResetData() override;
    void Prepare() override;
    void DiscardPrepared() override;
    /// Opens the chest (the crowd reached the finish).
    virtual void ActivateReward();
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
