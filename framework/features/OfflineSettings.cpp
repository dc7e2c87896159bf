#include "framework/features/OfflineSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::OfflineSystem {

void OfflineSettings::Read(engine::AssetReader& reader) {
    reader.Read("minDeltaSeconds", minDeltaSeconds);
    reader.Read("maxDeltaSeconds", maxDeltaSeconds);
}

} // namespace Corvel::Scripts::Systems::OfflineSystem
