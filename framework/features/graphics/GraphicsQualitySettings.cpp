#include "framework/features/graphics/GraphicsQualitySettings.h"

#include "engine/resources/AssetReader.h"

namespace Corvel::Scripts::Systems::GraphicsSystem {

void GraphicsQualitySettings::Read(engine::AssetReader& reader) {
    reader.Read("memoryTreshold", memoryTreshold);
    reader.Read("targetFrameRate", targetFrameRate);
    reader.Read("resolutionScale", resolutionScale);
    reader.Read("qualityLevel", qualityLevel);
    if (reader.Has("additionalSettings")) reader.Report("additionalSettings", "names a kind of graphics settings this program does not have");
}

} // namespace Corvel::Scripts::Systems::GraphicsSystem
