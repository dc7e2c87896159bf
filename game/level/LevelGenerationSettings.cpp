#include "game/level/LevelGenerationSettings.h"

#include "engine/resources/AssetReader.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

void LevelGenerationSettings::Read(engine::AssetReader& reader) {
    reader.Read("tilesAhead", tilesAhead, {0, 20});
    reader.Read("maxTiles", maxTiles, {1, 100});
    reader.Read("tileLength", tileLength, {0.1, 1000});
    reader.Read("enemyEncounters", enemyEncounters, {0, 50});
    // A loss of 1 or more would draw enemy crowds of negative size.
    reader.Read("enemyLoss", enemyLoss, {0, 0.99});
    if (enemyEncounters.x > enemyEncounters.y) {
        reader.Report("enemyEncounters", "needs x <= y");
        enemyEncounters = {1, 4};
    }
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
