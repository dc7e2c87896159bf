#pragma once
#include <glm/vec2.hpp>

#include "engine/resources/SettingsAsset.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// How roads are drawn and laid out. These values define every player's roads.
class LevelGenerationSettings : public engine::SettingsAsset {
public:
    int TilesAhead() const { return tilesAhead; }
    int MaxTiles() const { return maxTiles; }
    float TileLength() const { return tileLength; }
    glm::ivec2 EnemyEncounters() const { return enemyEncounters; }
    float EnemyLoss() const { return enemyLoss; }

    void Read(engine::AssetReader& reader) override;

    int tilesAhead = 2;
    int maxTiles = 5;
    float tileLength = 40;
    glm::ivec2 enemyEncounters{1, 4};
    float enemyLoss = 0.2f;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
