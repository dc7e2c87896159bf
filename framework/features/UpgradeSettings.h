#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/resources/SettingsAsset.h"
#include "framework/features/UpgradePriceSettings.h"
#include "framework/features/UpgradeValueSettings.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

/// One buyable upgrade: its authored texts, price and values, and its persisted level and locked
/// state. UpgradesManager owns the live instances; each owns its value records, which point back
/// at it, so an instance stays where it was created.
class UpgradeSettings : public engine::SettingsAsset {
public:
    UpgradeSettings() = default;
    UpgradeSettings(const UpgradeSettings&) = delete;
    UpgradeSettings& operator=(const UpgradeSettings&) = delete;

    const std::string& UpgradeSaveKey() const { return upgradeSaveKey; }
    const std::string& UpgradeName() const { return upgradeName; }
    int MaxLevel() const { return maxLevel; }
    const std::vector<std::shared_ptr<UpgradeValueSettings>>& UpgradeValueProgressions() const {
        return valueProgressions;
    }
    const UpgradePriceSettings& PriceSettings() const { return *priceSettings; }
    bool IsLockedFromTheStart() const { return isLockedFromTheStart; }

    /// Loads the stored level and locked state and ties the value records to this upgrade.
    void InitializeUpgrade();

    /// 0-based.
    int CurrentLevel() const { return currentLevel; }
    bool IsLocked() const { return isLocked; }
    /// Stores and writes the locked state at once.
    void SetIsLocked(bool locked);
    /// maxLevel ≠ 0 and the level has reached maxLevel − 1.
    bool IsMaxed() const { return maxLevel != 0 && currentLevel >= maxLevel - 1; }

    const std::string& PricePrefix() const { return priceSettings->pricePrefix; }
    const std::string& PriceSuffix() const { return priceSettings->priceSuffix; }
    /// The price progression at the current level (0 without one).
    float UpgradePrice() const;
    /// Not maxed, not locked, and the price is within `currencyAmount`.
    bool IsPurchasable(float currencyAmount) const;

    /// One level up, written and announced; nothing when maxed.
    void IncrementUpgrade();
    /// Back to level 0, written and announced.
    void ResetUpgrade();

    /// "Level " and the 1-based level, as an upgrade button shows it.
    std::string LevelText() const;
    /// Price prefix, the game currency's text of the price, price suffix.
    std::string PriceText() const;

    /// Raised after every level change.
    engine::Event<> OnUpgradeIncrement;

    void Read(engine::AssetReader& reader) override;

    std::string upgradeSaveKey;
    std::string upgradeName;
    int maxLevel = 0;
    std::vector<std::shared_ptr<UpgradeValueSettings>> valueProgressions;
    std::shared_ptr<const UpgradePriceSettings> priceSettings = std::make_shared<UpgradePriceSettings>();
    bool isLockedFromTheStart = false;
    bool isLocked = false;

private:
    std::string LevelKey() const;
    std::string LockedKey() const;
    int currentLevel = 0;
};

} // namespace Corvel::Scripts::Systems::UpgradesSystem
