/*
 * Reads the attribution key and application identifier from the "devKey" and "appId" fields.
 */
#include "framework/services/AppsFlyerSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

void AppsFlyerSettings::Read(engine::AssetReader& reader) {
    reader.Read("devKey", devKey);
    reader.Read("appId", appId);
}

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
