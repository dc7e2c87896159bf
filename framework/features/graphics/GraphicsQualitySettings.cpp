#include "framework/features/graphics/GraphicsQualitySettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::GraphicsSystem {

void GraphicsQualitySettings::Read(engine::AssetReader& reader) {
    // Megabytes, up to a terabyte; -1 frames per second is the platform's own rate; percent.
    reader.Read("memoryTreshold", memoryTreshold, {0, 1048576});
    reader.Read("targetFrameRate", targetFrameRate, {-1, 1000});
    reader.Read("resolutionScale", resolutionScale, {1, 100});
    reader.Read("qualityLevel", qualityLevel, {0, 10});
    if (reader.Has("additionalSettings"))
        reader.Report("additionalSettings", "names a kind of graphics settings this program does not have");
}

} // namespace Corvel::Scripts::Systems::GraphicsSystem
