#pragma once
#include <memory>

#include "engine/resources/SettingsAsset.h"
#include "game/crowds/CrowdSettings.h"
#include "game/level/EnvironmentSettings.h"
#include "game/level/LevelGenerationSettings.h"

namespace Kestrun::Scripts::Systems::Gameplay {

/// The game's settings: the crowd, environment and level-generation settings it refers to.
class GameSettings : public engine::SettingsAsset {
public:
    const Crowds::CrowdSettings& CrowdSettings() const { return *crowdSettings; }
    const LevelGeneration::EnvironmentSettings& EnvironmentSettings() const { return *environmentSettings; }
    const LevelGeneration::LevelGenerationSettings& LevelGenerationSettings() const { return *levelGenerationSettings; }

    void Read(engine::AssetReader& reader) override;

    // Each starts as a record of creation defaults, so a missing reference never leaves a hole.
    std::shared_ptr<const Crowds::CrowdSettings> crowdSettings = std::make_shared<Crowds::CrowdSettings>();
    std::shared_ptr<const LevelGeneration::EnvironmentSettings> environmentSettings =
        std::make_shared<LevelGeneration::EnvironmentSettings>();
    std::shared_ptr<const LevelGeneration::LevelGenerationSettings> levelGenerationSettings =
        std::make_shared<LevelGeneration::LevelGenerationSettings>();
};

} // namespace Kestrun::Scripts::Systems::Gameplay
