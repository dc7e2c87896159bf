/*
 * Fills the screenshot resolution and key from named asset entries, passing 16 and 16384 along
 * with the resolution.
 */
#include "framework/features/creative/ScreenshotSettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::CreativeSystem {

void ScreenshotSettings::Read(engine::AssetReader& reader) {
    reader.Read("resolution", resolution, {16, 16384});
    reader.Read("screenshotKey", screenshotKey);
}

} // namespace Corvel::Scripts::Systems::CreativeSystem
