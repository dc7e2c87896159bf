/*
 * Fills the analytics debug switch from the "debugMode" field of the settings asset.
 */
#include "framework/services/AnalyticsSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

void AnalyticsSettings::Read(engine::AssetReader& reader) { reader.Read("debugMode", debugMode); }

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
