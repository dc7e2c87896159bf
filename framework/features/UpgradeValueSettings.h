#pragma once
#include <memory>
#include <string>

#include "engine/resources/SettingsAsset.h"
#include "framework/features/BaseProgression.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

class UpgradeSettings;

/// One value an upgrade grants, following a progression over the upgrade's level.
class UpgradeValueSettings : public engine::SettingsAsset {
public:
    /// Ties the value to the upgrade whose level it follows.
    void Initialize(const UpgradesSystem::UpgradeSettings& upgrade);
    /// The upgrade this value belongs to (set by Initialize).
    const UpgradesSystem::UpgradeSettings* UpgradeSettings() const { return upgradeSettings; }

    const std::string& ValueName() const { return valueName; }
    const std::string& Prefix() const { return prefix; }
    const std::string& Suffix() const { return suffix; }
    const BaseProgression* ValueProgression() const { return valueProgression.get(); }

    /// The progression at the upgrade's current level (level 0 before Initialize; 0 without a
    /// progression).
    float Value() const;
    /// prefix + the game currency's text of Value + suffix.
    std::string ValueString() const;
    std::string ProgressString() const;

    void Read(engine::AssetReader& reader) override;

    std::string valueName;
    std::string prefix;
    std::string suffix;
    std::shared_ptr<const BaseProgression> valueProgression;

private:
    const UpgradesSystem::UpgradeSettings* upgradeSettings = nullptr;
};

} // namespace Corvel::Scripts::Systems::UpgradesSystem
