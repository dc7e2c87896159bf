/*
 * Reads the two limits of an absence, in whole seconds, from the settings asset.
 */
#include "framework/features/OfflineSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::OfflineSystem {

void OfflineSettings::Read(engine::AssetReader& reader) {
    // Up to a year.
    reader.Read("minDeltaSeconds", minDeltaSeconds, {0, 31536000});
    // At 0 the offline manager keeps its rate at 0 and raises no threshold event.
    reader.Read("maxDeltaSeconds", maxDeltaSeconds, {0, 31536000});
}

} // namespace Corvel::Scripts::Systems::OfflineSystem
