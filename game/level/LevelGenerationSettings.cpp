#include "game/level/LevelGenerationSettings.h"

#include <cmath>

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
    // A tile length that is not positive would lay every tile at one spot; an enemy loss of 1
    // or more can draw enemy crowds of negative size.
    if (!(tileLength > 0) || !std::isfinite(tileLength)) {
        reader.Report("tileLength", "needs a positive length");
        tileLength = 40;
    }
    // No tile alive would leave the crowd on nothing; a negative look-ahead lays tiles only
    // after the crowd has passed their spot.
    if (maxTiles < 1) {
        reader.Report("maxTiles", "needs at least 1");
        maxTiles = 5;
    }
    if (tilesAhead < 0) {
        reader.Report("tilesAhead", "needs 0 or more");
        tilesAhead = 2;
    }
    if (!(enemyLoss >= 0 && enemyLoss < 1)) {
        reader.Report("enemyLoss", "needs a fraction from 0 up to, but not including, 1");
        enemyLoss = 0.2f;
    }
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
