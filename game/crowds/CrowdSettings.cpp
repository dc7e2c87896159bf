/*
 * Fills the crowd tuning values from an asset, giving the reader an allowed range for each number.
 */
#include "game/crowds/CrowdSettings.h"

#include "engine/resources/AssetReader.h"

namespace Kestrun::Scripts::Systems::Crowds {

void CrowdSettings::Read(engine::AssetReader& reader) {
    // Starts above zero, whereas the speeds and noise values below may be 0.
    reader.Read("radius", radius, {0.01, 100});
    reader.Read("unitTemplate", unitTemplate);
    reader.Read("unitDeathFx", unitDeathFx);
    // Both counts start at 1, so zero is outside their range.
    reader.Read("defaultUnitCount", defaultUnitCount, {1, 10000});
    reader.Read("maxUnitCount", maxUnitCount, {1, 10000});
    reader.Read("speed", speed, {0, 1000});
    reader.Read("turnSpeed", turnSpeed, {0, 1000});
    reader.Read("noiseScale", noiseScale, {0, 100});
    reader.Read("noiseOffsetRadius", noiseOffsetRadius, {0, 100});
}

} // namespace Kestrun::Scripts::Systems::Crowds
