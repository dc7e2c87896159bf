#pragma once
#include "engine/resources/SettingsAsset.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

/// Switches the upgrades feature on or off.
class UpgradesSystemSettings : public engine::SettingsAsset {
public:
    bool IsSystemEnabled() const { return isSystemEnabled; }
    void Read(engine::AssetReader& reader) override;

    bool isSystemEnabled = false;
};

} // namespace Corvel::Scripts::Systems::UpgradesSystem
