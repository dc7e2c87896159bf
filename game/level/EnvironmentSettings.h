#pragma once
#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "game/crowds/ColorSettings.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// The road's colours: its material colour and the fog that also colours the sky.
class EnvironmentSettings : public Crowds::ColorSettings {
public:
    static inline const int VerticalFogColor = engine::PropertyToId("_VerticalFogColor");

    engine::Color FogColor() const { return fogColor; }
    void Read(engine::AssetReader& reader) override;

    engine::Color fogColor = engine::Color(0.75f, 0.85f, 1.0f, 1.0f);

protected:
    void Validate() const override;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
