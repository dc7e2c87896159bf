/*
 * Holds one upgrade's level and locked state, keeps both in the save store and derives the price
 * and texts from the level. Read must come first, as it supplies the save key and the value
 * records; InitializeUpgrade then loads the stored state and links the records. Later changes of
 * level are saved first and then announced through OnUpgradeIncrement, so handlers that ask for
 * the level or price get the new ones.
 */
#include "framework/features/UpgradeSettings.h"

#include <algorithm>

#include "engine/resources/AssetReader.h"
#include "engine/resources/Resources.h"
#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/SaveManager.h"
#include "framework/services/GameCurrencyManager.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {
using Core::CorvelSaveKeys;
using SaveSystem::SaveManager;

// Both store keys are built from upgradeSaveKey, so changing it in an asset leaves the progress
// stored under the old key behind.
std::string UpgradeSettings::LevelKey() const { return CorvelSaveKeys::UpgradePrefix + upgradeSaveKey; }
std::string UpgradeSettings::LockedKey() const { return CorvelSaveKeys::UpgradeLockedStatePrefix + upgradeSaveKey; }

void UpgradeSettings::InitializeUpgrade() {
    // A damaged store must not give a level below the first.
    currentLevel = std::max(0, SaveManager::Load<std::int32_t>(LevelKey(), 0));
    // The authored start state is only the fallback; once SetIsLocked has saved a state, that one
    // counts.
    isLocked = SaveManager::Load<bool>(LockedKey(), isLockedFromTheStart);
    for (auto& value : valueProgressions) value->Initialize(*this);
}

void UpgradeSettings::SetIsLocked(bool locked) {
    isLocked = locked;
    SaveManager::Save<bool>(LockedKey(), locked);
}

// A missing progression makes the upgrade free rather than unavailable.
float UpgradeSettings::UpgradePrice() const {
    const BaseProgression* progression = priceSettings->PriceProgression();
    return progression ? progression->Evaluate(currentLevel) : 0.0f;
}

bool UpgradeSettings::IsPurchasable(float currencyAmount) const {
    // A balance equal to the price is enough. With maxLevel 5 the levels run from 0 to 4 and
    // buying stops at 4; with maxLevel 0 there is no upper limit.
    return !IsMaxed() && !isLocked && UpgradePrice() <= currencyAmount;
}

void UpgradeSettings::IncrementUpgrade() {
    if (IsMaxed()) return;
    ++currentLevel;
    SaveManager::Save<std::int32_t>(LevelKey(), currentLevel);
    OnUpgradeIncrement.Invoke();
}

// The locked state is left as it is, and the event is raised even if the level was already 0.
void UpgradeSettings::ResetUpgrade() {
    currentLevel = 0;
    SaveManager::Save<std::int32_t>(LevelKey(), currentLevel);
    OnUpgradeIncrement.Invoke();
}

// The stored level is 0-based, so level 0 reads "Level 1".
std::string UpgradeSettings::LevelText() const { return "Level " + std::to_string(currentLevel + 1); }

std::string UpgradeSettings::PriceText() const {
    return PricePrefix() + GameCurrencySystem::GameCurrencyManager::GetDisplayString(UpgradePrice()) + PriceSuffix();
}

void UpgradeSettings::Read(engine::AssetReader& reader) {
    reader.Read("upgradeSaveKey", upgradeSaveKey);
    reader.Read("upgradeName", upgradeName);
    reader.Read("maxLevel", maxLevel, {0, 10000});
    std::vector<std::string> valuePaths;
    reader.Read("valueProgressions", valuePaths);
    // Makes a repeated Read replace the records instead of appending to them.
    valueProgressions.clear();
    // Each upgrade gets its own value records, so their back references cannot be shared.
    for (const auto& path : valuePaths) {
        if (!engine::Resources::Exists(path)) {
            reader.Report("valueProgressions", "names \"" + path + "\", which does not exist; value left out");
            // A missing value is skipped, so later values move up one index.
            continue;
        }
        valueProgressions.push_back(engine::Resources::LoadInstance<UpgradeValueSettings>(path));
    }
    reader.ReadAsset("priceSettings", priceSettings);
    reader.Read("isLockedFromTheStart", isLockedFromTheStart);
    // InitializeUpgrade overwrites this with the stored state or isLockedFromTheStart.
    reader.Read("isLocked", isLocked);
}

} // namespace Corvel::Scripts::Systems::UpgradesSystem
