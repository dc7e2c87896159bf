#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/core/InvokeOnAppLaunch.h"
#include "framework/features/UpgradeSettings.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

/// The buyable upgrades: when "Upgrades System/Settings" enables the feature, every UpgradeSettings
/// asset among the resources, with its stored level and locked state.
class UpgradesManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"UpgradesManager", &Initialize, {}}; }

    /// The initialised upgrades in load order; empty when the feature is off or its keys clash.
    static const std::vector<std::shared_ptr<UpgradeSettings>>& Upgrades();
    /// The upgrade with this save key, or nullptr.
    static UpgradeSettings* Find(const std::string& upgradeSaveKey);

    /// What an upgrade button's press does: when the upgrade is purchasable with the game currency,
    /// pays its price and raises its level. False (and nothing spent) otherwise, so a press that
    /// races a change of balance, lock or level never takes coins for nothing.
    static bool Purchase(UpgradeSettings& upgrade);

private:
    static void Initialize();
};

} // namespace Corvel::Scripts::Systems::UpgradesSystem
