#include "game/crowds/ColorSettings.h"

#include "engine/resources/AssetReader.h"

namespace Kestrun::Scripts::Systems::Crowds {

void ColorSettings::Validate() const {
    if (material) material->SetColor(BaseColor, color);
}

void ColorSettings::Read(engine::AssetReader& reader) {
    reader.Read("material", material);
    reader.Read("color", color);
    // The shipped asset was validated when it was authored, so its material holds the colour.
    Validate();
}

void CrowdColorsSettings::Read(engine::AssetReader& reader) {
    ColorSettings::Read(reader);
    reader.Read("uiColor", uiColor);
}

} // namespace Kestrun::Scripts::Systems::Crowds
