/*
 * Loads the camera's placement, lens and shadow values by name, each with its own range.
 */
#include "game/presentation/CameraSettings.h"

#include "engine/resources/AssetReader.h"

namespace Kestrun::Scripts::Systems::Gameplay {

void CameraSettings::Read(engine::AssetReader& reader) {
    reader.Read("height", height, {-1000, 1000});
    reader.Read("distance", distance, {-1000, 1000});
    reader.Read("pitch", pitch, {-90, 90});
    // The range stays strictly between 0 and 180 degrees, as a perspective projection needs.
    reader.Read("fieldOfView", fieldOfView, {1, 170});
    reader.Read("shadowDistance", shadowDistance, {0, 1000});
}

} // namespace Kestrun::Scripts::Systems::Gameplay
