#include "game/level/TileHolderCrowd.h"

#include "game/crowds/Crowd.h"
#include "game/level/EnemyTile.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

void TileHolderCrowd::Initialize(const Tile& tile) {
    const auto* record = dynamic_cast<const EnemyTile*>(&tile);
    if (crowd && record) crowd->AddUnits(record->UnitCount());
}

void TileHolderCrowd::ResetData() {
    if (crowd) crowd->Cleanup();
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
