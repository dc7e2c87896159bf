/*
 * Gives the giant its hit points from the road record, passes preparation and cleanup on to it,
 * and opens the chest as the reward. Giant and chest are checked separately, so a tile lacking one
 * still serves the other.
 */
#include "game/level/TileHolderFinish.h"

#include "game/crowds/Giant.h"
#include "game/level/Chest.h"
#include "game/level/EnemyTile.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

void TileHolderFinish::Initialize(const Tile& tile) {
    const auto* record = dynamic_cast<const EnemyTile*>(&tile);
    if (giant && record) giant->Initialize(record->UnitCount());
}

void TileHolderFinish::ResetData() {
    if (giant) giant->ResetData();
    DiscardPrepared();
}

void TileHolderFinish::Prepare() {
    if (giant) giant->Prepare();
}

void TileHolderFinish::DiscardPrepared() {
    if (giant) giant->DiscardPrepared();
}

void TileHolderFinish::ActivateReward() {
    if (chest) chest->Open();
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
