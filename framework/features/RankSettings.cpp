/*
 * Fills one rank from its asset: two texts and the points needed to leave it.
 */
#include "framework/features/RankSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::RankingSystem {

void RankSettings::Read(engine::AssetReader& reader) {
    reader.Read("rankName", rankName);
    reader.Read("rankSprite", rankSprite);
    // The upper bound of 1e9 fits a 32-bit int.
    reader.Read("targetPoints", targetPoints, {0, 1e9});
}

} // namespace Corvel::Scripts::Systems::RankingSystem
