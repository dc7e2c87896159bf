/*
 * Fills the three settings references from an asset, each under a key spelled like its field.
 */
#include "game/flow/GameSettings.h"

#include "engine/resources/AssetReader.h"

namespace Kestrun::Scripts::Systems::Gameplay {

void GameSettings::Read(engine::AssetReader& reader) {
    reader.ReadAsset("crowdSettings", crowdSettings);
    reader.ReadAsset("environmentSettings", environmentSettings);
    reader.ReadAsset("levelGenerationSettings", levelGenerationSettings);
}

} // namespace Kestrun::Scripts::Systems::Gameplay
