/*
 * Reads the switch that UpgradesManager checks at launch before it loads any upgrade.
 */
#include "framework/features/UpgradesSystemSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

void UpgradesSystemSettings::Read(engine::AssetReader& reader) { reader.Read("isSystemEnabled", isSystemEnabled); }

} // namespace Corvel::Scripts::Systems::UpgradesSystem
