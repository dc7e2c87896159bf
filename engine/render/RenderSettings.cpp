/*
 * Resolves the fog colour, letting the environment material override it, and owns the one settings
 * object callers share.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Statics.h"
#include "engine/render/Material.h"

namespace engine {

Color RenderSettings::ResolvedFogColor() const {
    static const int VerticalFogColor = PropertyToId("_VerticalFogColor");
    if (environmentMaterial && environmentMaterial->HasColor(VerticalFogColor))
        return environmentMaterial->GetColor(VerticalFogColor);
    return fogColor;
}

RenderSettings& RenderSettings::Active() {
    static RenderSettings settings;
    // Initialised on the first call only, so one reset is registered; it assigns in place, keeping
    // references from Active() valid.
    static const bool registered = [] {
        Statics::Register([] { settings = RenderSettings{}; });
        return true;
    }();
    (void)registered;
    return settings;
}

} // namespace engine
