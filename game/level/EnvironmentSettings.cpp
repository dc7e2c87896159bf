/*
 * Reads the fog colour ahead of the base settings and, on validation, passes it to the material's
 * fog property if a material is set.
 */
#include "game/level/EnvironmentSettings.h"

#include "engine/resources/AssetReader.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

void EnvironmentSettings::Validate() const {
    ColorSettings::Validate();
    if (material) material->SetColor(VerticalFogColor, fogColor);
}

void EnvironmentSettings::Read(engine::AssetReader& reader) {
    reader.Read("fogColor", fogColor);
    ColorSettings::Read(reader);
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
