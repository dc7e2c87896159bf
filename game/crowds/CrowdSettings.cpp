#include "game/crowds/CrowdSettings.h"

#include "engine/resources/AssetReader.h"

namespace Kestrun::Scripts::Systems::Crowds {

void CrowdSettings::Read(engine::AssetReader& reader) {
    reader.Read("radius", radius);
    reader.Read("unitTemplate", unitTemplate);
    reader.Read("unitDeathFx", unitDeathFx);
    reader.Read("defaultUnitCount", defaultUnitCount);
    reader.Read("maxUnitCount", maxUnitCount);
    reader.Read("speed", speed);
    reader.Read("turnSpeed", turnSpeed);
    reader.Read("noiseScale", noiseScale);
    reader.Read("noiseOffsetRadius", noiseOffsetRadius);
}

} // namespace Kestrun::Scripts::Systems::Crowds
