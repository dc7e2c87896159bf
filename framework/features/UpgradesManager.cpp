/*
 * Loads the upgrade assets at launch and carries out purchases. Initialize publishes the list only
 * when the feature is on and the save keys all differ; otherwise Upgrades stays empty and Find
 * returns nullptr. Purchase takes the price from the game currency and then has the upgrade raise,
 * save and announce its level.
 */
#include "framework/features/UpgradesManager.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/resources/Resources.h"
#include "framework/core/CorvelResourcesPaths.h"
#include "framework/features/UpgradesSystemSettings.h"
#include "framework/services/GameCurrencyManager.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {
using GameCurrencySystem::GameCurrencyManager;

namespace {
struct State {
    std::vector<std::shared_ptr<UpgradeSettings>> upgrades;
};

State& S() { return engine::StaticState<State>::Get(); }
} // namespace

const std::vector<std::shared_ptr<UpgradeSettings>>& UpgradesManager::Upgrades() { return S().upgrades; }

// The list keeps ownership of the result, and running Initialize again drops the list's hold on
// it.
UpgradeSettings* UpgradesManager::Find(const std::string& upgradeSaveKey) {
    for (auto& upgrade : S().upgrades)
        if (upgrade->UpgradeSaveKey() == upgradeSaveKey) return upgrade.get();
    return nullptr;
}

void UpgradesManager::Initialize() {
    auto& state = S();
    // Cleared before the early returns, so a disabled feature or a key clash leaves no upgrades
    // from an earlier run.
    state.upgrades.clear();
    auto settings = engine::Resources::Load<UpgradesSystemSettings>(Core::CorvelResourcesPaths::UpgradeSystemSettings);
    if (!settings->IsSystemEnabled()) return;

    // Collected in a local list first, so that a set with clashing keys is not published.
    std::vector<std::shared_ptr<UpgradeSettings>> upgrades;
    for (const auto& path : engine::Resources::FindAll<UpgradeSettings>(""))
        upgrades.push_back(engine::Resources::LoadInstance<UpgradeSettings>(path));

    std::set<std::string> keys;
    for (const auto& upgrade : upgrades) {
        // The insert reports false for a key already present; two upgrades with empty keys clash
        // as well.
        if (!keys.insert(upgrade->UpgradeSaveKey()).second) {
            // None is offered: an upgrade shown at level 0 and bought would overwrite the level
            // stored under its key.
            engine::Log::Error("There are duplicate upgrade keys, Upgrades System not initialized");
            return;
        }
    }
    // Stored levels are read only once the keys are known to be unique.
    for (auto& upgrade : upgrades) upgrade->InitializeUpgrade();
    // Moving the list moves only the pointers, so the value records' links to their upgrades stay
    // valid.
    state.upgrades = std::move(upgrades);
}

bool UpgradesManager::Purchase(UpgradeSettings& upgrade) {
    if (!upgrade.IsPurchasable(GameCurrencyManager::CurrencyAmount())) return false;
    // Paid before the level rises, because UpgradePrice follows the current level. With prices of
    // 10 at level 0 and 15 at level 1, the reverse order would take 15 for the first purchase.
    GameCurrencyManager::SetCurrencyAmount(GameCurrencyManager::CurrencyAmount() - upgrade.UpgradePrice());
    upgrade.IncrementUpgrade();
    return true;
}

} // namespace Corvel::Scripts::Systems::UpgradesSystem
