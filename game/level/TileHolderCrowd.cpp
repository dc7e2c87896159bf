/*
 * Fills the tile's enemy crowd from its road record and passes preparation and cleanup on to that
 * crowd. Without a crowd, or with a record of another type, no units are added.
 */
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
    DiscardPrepared();
}

void TileHolderCrowd::Prepare() {
    if (crowd) crowd->Prepare();
}

void TileHolderCrowd::DiscardPrepared() {
    if (crowd) crowd->DiscardPrepared();
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
