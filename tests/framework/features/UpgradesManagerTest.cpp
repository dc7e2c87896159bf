/*
 * Loads upgrades from temporary JSON assets and follows them through levelling, locking, buying,
 * storing and restarting. An upgrade takes its price and values from progressions evaluated at its
 * current level, and writes its level and lock state through SaveManager under its own key.
 * UpgradesManager finds upgrades by key and joins them to the currency when one is bought. Faulty
 * assets and the program's own settings are covered at the end.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UIGraphic.h"
#include "framework/core/SaveManager.h"
#include "framework/features/InterfaceUpgradeValue.h"
#include "framework/features/UpgradesManager.h"
#include "framework/services/GameCurrencyManager.h"
#include "support/ServicesFixture.h"

namespace {
using Corvel::Scripts::Systems::GameCurrencySystem::GameCurrencyManager;
using Corvel::Scripts::Systems::SaveSystem::SaveManager;
using Corvel::Scripts::Systems::UpgradesSystem::InterfaceUpgradeValue;
using Corvel::Scripts::Systems::UpgradesSystem::UpgradeSettings;
using Corvel::Scripts::Systems::UpgradesSystem::UpgradesManager;

// Provides two upgrades that share one price asset and one value asset: speed has three levels and
// is unlocked, power has no maximum and starts locked. SetUp does not boot the services, so a test
// can first store levels or add assets, which the launch then reads.
class UpgradesManagerTest : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        assets.Write("Upgrades System/Settings", R"({"$type": "UpgradesSystemSettings", "isSystemEnabled": true})");
        assets.Write("Game Currency System/Settings", R"({"$type": "GameCurrencySettings",
            "currencyDisplaySettings": [{"suffix": "K", "amount": 1000}]})");
        // Multiplies by 1.5 for each level: 10, 15, 22.5.
        assets.Write("Progressions/Price", R"({"$type": "GeometricProgression", "baseValue": 10, "ratio": 1.5})");
        // Adds 5 for each level: 10, 15, 20, 25.
        assets.Write("Progressions/Speed", R"({"$type": "ArithmeticProgression", "baseValue": 10, "difference": 5})");
        assets.Write("Upgrades/Price", R"({"$type": "UpgradePriceSettings", "pricePrefix": "$",
            "priceSuffix": "!", "priceProgression": "Progressions/Price"})");
        assets.Write("Upgrades/Speed Value", R"({"$type": "UpgradeValueSettings", "valueName": "Speed",
            "prefix": "+", "suffix": "%", "valueProgression": "Progressions/Speed"})");
        Upgrade("Upgrades/Speed", "speed", 3, false);
        // A maximum of 0 means that there is none.
        Upgrade("Upgrades/Power", "power", 0, true);
    }
    // The key also serves as the display name. It has to be unique among the upgrades, since the
    // stored entries are named after it: "CV_UP_" plus the key for the level, "CV_UPLS_" plus the
    // key for the lock.
    void Upgrade(const std::string& path, const std::string& key, int maxLevel, bool locked) {
        assets.Write(path, R"({"$type": "UpgradeSettings", "upgradeSaveKey": ")" + key + R"(", "upgradeName": ")" +
                               key + R"(", "maxLevel": )" + std::to_string(maxLevel) +
                               R"(, "valueProgressions": ["Upgrades/Speed Value"], "priceSettings": "Upgrades/Price",
                               "isLockedFromTheStart": )" +
                               (locked ? "true" : "false") + "}");
    }
    // Call it again after a Restart instead of keeping the reference, because the services are
    // then loaded anew.
    UpgradeSettings& Get(const std::string& key) {
        UpgradeSettings* upgrade = UpgradesManager::Find(key);
        EXPECT_NE(upgrade, nullptr) << key;
        return *upgrade;
    }
    testsupport::TempAssets assets;
};

TEST_F(UpgradesManagerTest, NewUpgradeStartsAtLevelZero) {
    BootServices();
    ASSERT_EQ(UpgradesManager::Upgrades().size(), 2u);
    auto& speed = Get("speed");
    EXPECT_EQ(speed.CurrentLevel(), 0);
    // Levels count from 0 in code and from 1 in the text.
    EXPECT_EQ(speed.LevelText(), "Level 1");
    EXPECT_FLOAT_EQ(speed.UpgradePrice(), 10);
    EXPECT_EQ(speed.PriceText(), "$10!");
    EXPECT_FALSE(speed.IsLocked());
}

TEST_F(UpgradesManagerTest, LevelsUpToTheMaximum) {
    BootServices();
    auto& speed = Get("speed"); // maxLevel 3: levels 0, 1, 2
    int increments = 0;
    speed.OnUpgradeIncrement.Add([&] { ++increments; });
    // Each row is checked before the increment at the end of the loop. The third increment is
    // refused at level 2, which is why the last two rows are equal.
    struct Step {
        int level;
        bool maxed;
        float price;
    } steps[] = {{0, false, 10}, {1, false, 15}, {2, true, 22.5f}, {2, true, 22.5f}};
    for (const auto& s : steps) {
        EXPECT_EQ(speed.CurrentLevel(), s.level);
        EXPECT_EQ(speed.IsMaxed(), s.maxed) << "level " << s.level;
        EXPECT_FLOAT_EQ(speed.UpgradePrice(), s.price);
        // The amount is far above every price here, so the maximum alone decides.
        EXPECT_EQ(speed.IsPurchasable(1e6f), !s.maxed);
        speed.IncrementUpgrade();
    }
    // Four calls were made, but the two refused ones raise no notice.
    EXPECT_EQ(increments, 2);
    EXPECT_EQ(SaveManager::Load<int>("CV_UP_speed", -1), 2);

    speed.ResetUpgrade();
    EXPECT_EQ(speed.CurrentLevel(), 0);
    // A reset raises the same notice as an increment, so listeners refresh in both cases. It
    // stores a level of 0 and keeps the entry.
    EXPECT_EQ(increments, 3);
    EXPECT_EQ(SaveManager::Load<int>("CV_UP_speed", -1), 0);
}

TEST_F(UpgradesManagerTest, NoMaximumNeverMaxes) {
    BootServices();
    auto& power = Get("power");
    for (int i = 0; i < 50; ++i) power.IncrementUpgrade();
    EXPECT_EQ(power.CurrentLevel(), 50);
    EXPECT_FALSE(power.IsMaxed());
}

TEST_F(UpgradesManagerTest, LockedIsNeverPurchasableAndUnlockingPersists) {
    BootServices();
    auto& power = Get("power");
    EXPECT_TRUE(power.IsLocked());
    EXPECT_FALSE(power.IsPurchasable(1e6f));
    // The lock so far comes from the asset; an entry is written once SetIsLocked is called.
    EXPECT_FALSE(SaveManager::Exists("CV_UPLS_power"));
    power.SetIsLocked(false);
    // The default is true, so reading false proves that the entry was stored.
    EXPECT_FALSE(SaveManager::Load<bool>("CV_UPLS_power", true));
    // The price is 10 at level 0, and an amount equal to it is enough.
    EXPECT_TRUE(power.IsPurchasable(10));
    EXPECT_FALSE(power.IsPurchasable(9.9f));

    power.IncrementUpgrade();
    Restart();
    // The stored false wins over the asset, which still asks for a locked start.
    EXPECT_FALSE(Get("power").IsLocked());
    EXPECT_EQ(Get("power").CurrentLevel(), 1);
}

TEST_F(UpgradesManagerTest, PurchasePaysOnlyWhenPurchasable) {
    BootServices();
    auto& speed = Get("speed");
    GameCurrencyManager::SetCurrencyAmount(30);
    GameCurrencyManager::SetCurrencyMultiplier(3); // spending is never multiplied
    struct Step {
        bool bought;
        float amountAfter;
        int levelAfter;
    } steps[] = {
        {true, 20, 1}, // pays 10
        {true, 5, 2},  // pays 15; now maxed
        {false, 5, 2}, // maxed: nothing spent
    };
    for (const auto& s : steps) {
        EXPECT_EQ(UpgradesManager::Purchase(speed), s.bought);
        EXPECT_FLOAT_EQ(GameCurrencyManager::CurrencyAmount(), s.amountAfter);
        EXPECT_EQ(speed.CurrentLevel(), s.levelAfter);
    }
    auto& power = Get("power");
    EXPECT_FALSE(UpgradesManager::Purchase(power)); // locked
    power.SetIsLocked(false);
    EXPECT_FALSE(UpgradesManager::Purchase(power)); // 10 > 5
    // Neither refusal, for the lock or for the price, has touched the amount.
    EXPECT_FLOAT_EQ(GameCurrencyManager::CurrencyAmount(), 5);
}

TEST_F(UpgradesManagerTest, ValuesFollowTheLevel) {
    BootServices();
    auto& speed = Get("speed");
    // Taken once and kept: the value reads its upgrade's level at each call, so later increments
    // show through the same reference.
    const auto& value = *speed.UpgradeValueProgressions().at(0);
    EXPECT_EQ(value.UpgradeSettings(), &speed);
    EXPECT_FLOAT_EQ(value.Value(), 10);
    speed.IncrementUpgrade();
    // Level 1 gives 10 + 5 = 15, set between the prefix and the suffix. The growth below is the
    // bare difference without them.
    EXPECT_EQ(value.ValueString(), "+15%");
    EXPECT_EQ(value.ProgressString(), "5");

    engine::SceneObject* rowObject = engine::SceneObject::Create("Value Row");
    auto* row = rowObject->AddComponent<InterfaceUpgradeValue>();
    // The row is built by hand, and all three texts are assigned before Setup, which fills them.
    row->valueNameText =
        engine::SceneObject::Create("Name", &rowObject->GetTransform())->AddComponent<engine::UIText>();
    row->valueText = engine::SceneObject::Create("Value", &rowObject->GetTransform())->AddComponent<engine::UIText>();
    row->valueProgressText =
        engine::SceneObject::Create("Growth", &rowObject->GetTransform())->AddComponent<engine::UIText>();
    row->Setup(value);
    EXPECT_EQ(row->valueNameText->text, "Speed");
    EXPECT_EQ(row->valueText->text, "+15%");
    EXPECT_EQ(row->valueProgressText->text, "5");

    // Both upgrades name the same value asset; each follows its own level.
    Get("power").IncrementUpgrade();
    // Power is still locked here: the lock bars buying, not IncrementUpgrade. Three increments
    // give 10 + 3 * 5 = 25, while speed stays at level 1 with 15.
    Get("power").IncrementUpgrade();
    Get("power").IncrementUpgrade();
    EXPECT_FLOAT_EQ(Get("power").UpgradeValueProgressions().at(0)->Value(), 25);
    EXPECT_FLOAT_EQ(value.Value(), 15);
}

TEST_F(UpgradesManagerTest, DuplicateKeysLeaveTheSystemUninitialised) {
    // Stored first, to show that a refused launch leaves saved progress as it was.
    SaveManager::Save<int>("CV_UP_speed", 2);
    // A second asset path with a key already in use; the key decides, not the path.
    Upgrade("Upgrades/Speed Again", "speed", 5, false);
    engine::LogCapture log;
    BootServices();
    EXPECT_EQ(log.Count("There are duplicate upgrade keys, Upgrades System not initialized"), 1);
    EXPECT_TRUE(UpgradesManager::Upgrades().empty());
    // The whole system stays empty, so even power, whose key is unique, cannot be found.
    EXPECT_EQ(UpgradesManager::Find("power"), nullptr);
    EXPECT_EQ(SaveManager::Load<int>("CV_UP_speed", -1), 2);
}

TEST_F(UpgradesManagerTest, StoredLevelIsRestored) {
    // Both entries are stored before the launch. The lock overrides the asset, which leaves speed
    // unlocked, and level 1 gives a price of 10 * 1.5 = 15.
    SaveManager::Save<int>("CV_UP_speed", 1);
    SaveManager::Save<bool>("CV_UPLS_speed", true);
    BootServices();
    EXPECT_EQ(Get("speed").CurrentLevel(), 1);
    EXPECT_TRUE(Get("speed").IsLocked());
    EXPECT_FLOAT_EQ(Get("speed").UpgradePrice(), 15);
}

TEST_F(UpgradesManagerTest, MissingProgressionIsReportedAndReadsZero) {
    // The price asset exists but names a progression that does not, while the value asset named
    // below is missing altogether.
    assets.Write("Upgrades/Broken Price",
                 R"({"$type": "UpgradePriceSettings", "priceProgression": "Progressions/Nope"})");
    assets.Write("Upgrades/Broken", R"({"$type": "UpgradeSettings", "upgradeSaveKey": "broken",
        "priceSettings": "Upgrades/Broken Price", "valueProgressions": ["Upgrades/Missing"]})");
    engine::LogCapture log;
    BootServices();
    // At least one message has to name the missing path; the exact number is left open.
    EXPECT_GE(log.Count("Progressions/Nope"), 1);
    EXPECT_GE(log.Count("Upgrades/Missing"), 1);
    // The upgrade is still registered despite its gaps. A price without a progression reads 0, and
    // the missing value is left out of the list instead of standing in it as null.
    auto& broken = Get("broken");
    EXPECT_FLOAT_EQ(broken.UpgradePrice(), 0);
    EXPECT_TRUE(broken.UpgradeValueProgressions().empty());
}

// Writes no assets of its own, so the services load what the program ships.
class UpgradesManagerShippedTest : public testsupport::ServicesFixture {};

TEST_F(UpgradesManagerShippedTest, SystemIsDisabled) {
    engine::LogCapture log;
    BootServices();
    // An empty list also follows from duplicate keys, but that case logs a message; the empty log
    // below tells the two apart.
    EXPECT_TRUE(UpgradesManager::Upgrades().empty());
    EXPECT_TRUE(log.Messages().empty()); // every shipped asset of these services loads cleanly
}
} // namespace
