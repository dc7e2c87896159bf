#include "game/level/LevelGenerationSettings.h"

#include "engine/resources/AssetReader.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

void LevelGenerationSettings::Read(engine::AssetReader& reader) {
    reader.Read("tilesAhead", tilesAhead);
    reader.Read("maxTiles", maxTiles);
    reader.Read("tileLength", tileLength);
    reader.Read("enemyEncounters", enemyEncounters);
    reader.Read("enemyLoss", enemyLoss);
    if (enemyEncounters.x > enemyEncounters.y) {
        reader.Report("enemyEncounters", "needs x <= y");
        enemyEncounters = {1, 4};
    }
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
