/*
 * Tests how currencies are loaded at boot, looked up by type and kept across restarts. Assets are
 * read while the services boot, so temporary assets and log captures must be in place before
 * BootServices. A balance is written when it changes and again when the application pauses, after
 * pre-save handlers have had their chance to change it. Restart then plays the next launch against
 * the same saved data.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/core/SaveManager.h"
#include "framework/services/CurrencyManager.h"
#include "support/ServicesFixture.h"

namespace {
using Corvel::Scripts::Systems::GameCurrencySystem::CurrencyManager;
using Corvel::Scripts::Systems::GameCurrencySystem::CurrencySettings;
using Corvel::Scripts::Systems::GameCurrencySystem::CurrencyType;
using Corvel::Scripts::Systems::SaveSystem::SaveManager;

class CurrencyManagerTest : public testsupport::ServicesFixture {};

// Reading a balance that was never saved must not create a save entry; only a change of value
// does.
TEST_F(CurrencyManagerTest, FirstLaunchStartsAtZeroAndWritesNothing) {
    BootServices();
    CurrencySettings* coins = CurrencyManager::Get(CurrencyType::Default);
    ASSERT_NE(coins, nullptr);
    EXPECT_FLOAT_EQ(coins->Value(), 0);
    EXPECT_EQ(CurrencyManager::Currencies().size(), 1u);
    EXPECT_FALSE(SaveManager::Exists("crncybsDefault"));
    EXPECT_FALSE(SaveManager::Exists("CV_CA"));
}

// Balances are written as they change: a process that dies without going offline keeps them.
TEST_F(CurrencyManagerTest, CreditedBalanceIsWrittenAtOnceAndAgainOnGoingOffline) {
    BootServices();
    // Nothing takes the animated add here, so the full 250 is credited and written within this
    // call.
    CurrencyManager::Get(CurrencyType::Default)->AddCurrencyAnimated(250, {});
    EXPECT_FLOAT_EQ(SaveManager::Load<float>("crncybsDefault", -1), 250);
    Restart(); // no go-offline notice: as after a kill
    EXPECT_FLOAT_EQ(CurrencyManager::Get(CurrencyType::Default)->Value(), 250);

    int preSaves = 0;
    // The handler raises the value from 250 to 255 during the save. Finding 255 in storage proves
    // that it runs before the final write, and the counter proves that one pause triggers it once.
    CurrencyManager::OnPreSave().Add([&] {
        ++preSaves;
        // Credit still in flight lands before the write.
        CurrencyManager::Get(CurrencyType::Default)->SetValue(CurrencyManager::Get(CurrencyType::Default)->Value() + 5);
    });
    engine->SendApplicationPause(true);
    EXPECT_EQ(preSaves, 1);
    EXPECT_FLOAT_EQ(SaveManager::Load<float>("crncybsDefault", -1), 255);

    Restart();
    EXPECT_FLOAT_EQ(CurrencyManager::Get(CurrencyType::Default)->Value(), 255);
}

TEST_F(CurrencyManagerTest, LosingFocusAlsoSaves) {
    BootServices();
    CurrencyManager::Get(CurrencyType::Default)->SetValue(7);
    engine->SendApplicationFocus(false);
    EXPECT_FLOAT_EQ(SaveManager::Load<float>("crncybsDefault", -1), 7);
}

// Two assets claim the same type. Both stay in the list, but lookup by type gives the first, and
// the second must not disturb its saved balance.
TEST_F(CurrencyManagerTest, RepeatedTypeIsReportedAndNeverOverwritesTheFirst) {
    testsupport::TempAssets assets;
    // This asset and the RankSettings one below share the folder but are not currencies, so the
    // list must hold 2 entries, not 4.
    assets.Write("Game Currency System/Settings", R"({"$type": "GameCurrencySettings"})");
    // The two coins differ only in h, which lets the test tell which of them the lookup returns.
    assets.Write("Game Currency System/A Coins",
                 R"({"$type": "CurrencySettings", "currencyType": "Default", "h": 10})");
    assets.Write("Game Currency System/B Coins",
                 R"({"$type": "CurrencySettings", "currencyType": "Default", "h": 20})");
    assets.Write("Game Currency System/Not A Currency", R"({"$type": "RankSettings"})");
    engine::LogCapture log;
    BootServices();
    EXPECT_EQ(log.Count("Repeating Settings for currency: Default"), 1);
    ASSERT_EQ(CurrencyManager::Currencies().size(), 2u);
    CurrencySettings* coins = CurrencyManager::Get(CurrencyType::Default);
    EXPECT_FLOAT_EQ(coins->H(), 10); // the first in load order

    // Both assets have the same type and so compete for one save entry; 99 after the restart shows
    // that the first one's balance survived.
    coins->SetValue(99);
    engine->SendApplicationPause(true);
    Restart();
    EXPECT_FLOAT_EQ(CurrencyManager::Get(CurrencyType::Default)->Value(), 99);
}

// A type name that cannot be read is reported once and does not drop the asset: it stays usable
// under the default type.
TEST_F(CurrencyManagerTest, UnknownCurrencyTypeIsReported) {
    testsupport::TempAssets assets;
    assets.Write("Game Currency System/Gems", R"({"$type": "CurrencySettings", "currencyType": "Gems"})");
    engine::LogCapture log;
    BootServices();
    EXPECT_EQ(log.Count("currencyType"), 1);
    EXPECT_NE(CurrencyManager::Get(CurrencyType::Default), nullptr); // kept its default type
}
} // namespace
