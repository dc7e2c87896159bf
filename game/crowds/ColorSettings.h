#pragma once
#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/resources/SettingsAsset.h"

namespace Kestrun::Scripts::Systems::Crowds {

/// A material and the colour written into its "_BaseColor".
class ColorSettings : public engine::SettingsAsset {
public:
    static inline const int BaseColor = engine::PropertyToId("_BaseColor");

    engine::Material* Material() const { return material; }
    engine::Color Color() const { return color; }

    /// Writes the colour into the material again (what editing the asset does).
    void Refresh() const { Validate(); }
    void Read(engine::AssetReader& reader) override;
    void Apply() const override { Validate(); }
    bool AppliesAtOnce() const override { return true; }

protected:
    /// Runs whenever the asset is edited; with no material it does nothing.
    virtual void Validate() const;

public:
    engine::Material* material = nullptr;
    engine::Color color = engine::Color::White();
};

/// A crowd's colours: its material colour and the colour of its on-screen indicators.
class CrowdColorsSettings : public ColorSettings {
public:
    engine::Color UIColor() const { return uiColor; }
    void Read(engine::AssetReader& reader) override;

    engine::Color uiColor = engine::Color::White();
};

} // namespace Kestrun::Scripts::Systems::Crowds
