/*
 * Hands a gate tile's walls to the tile's gate holders, pairing them by index; a tile of another
 * kind is ignored.
 */
#include "game/level/TileHolderWall.h"

#include <algorithm>

#include "game/level/WallHolder.h"
#include "game/level/WallTile.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

void TileHolderWall::Initialize(const Tile& tile) {
    const auto* record = dynamic_cast<const WallTile*>(&tile);
    if (!record) return;
    const auto& walls = record->Walls();
    // The shorter list sets the limit: with three holders and two walls, holder 2 is left
    // untouched.
    const std::size_t n = std::min(wallHolders.size(), walls.size());
    for (std::size_t i = 0; i < n; ++i)
        if (wallHolders[i]) wallHolders[i]->Initialize(walls[i]);
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
