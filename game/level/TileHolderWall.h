#pragma once
#include <vector>

#include "game/level/TileHolder.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

class WallHolder;

/// A tile with gates side by side, left to right.
class TileHolderWall : public TileHolder {
public:
    std::vector<WallHolder*> wallHolders;
    void Initialize(const Tile& tile) override;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
