#pragma once
#include "game/level/TileHolder.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// The last tile of a road: the giant and the reward chest.
class TileHolderFinish : public TileHolder {
public:
    /// Opens the reward when the crowd reaches the finish.
    virtual void ActivateReward() {}
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
