/*
 * Checks how GameCurrencyManager changes, announces, saves and prints the currency amount.
 * Assignments go through the multiplier and the clamp at zero, and the tests follow the result
 * into the change event, the session tally and the save. The display tests write a settings asset
 * first and then boot or restart the services, because the suffix table comes from that asset.
 */
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/SaveManager.h"
#include "framework/services/GameCurrencyManager.h"
#include "support/ServicesFixture.h"

namespace {
using Corvel::Scripts::Core::CorvelSaveKeys;
using Corvel::Scripts::Systems::GameCurrencySystem::GameCurrencyManager;
using Corvel::Scripts::Systems::SaveSystem::SaveManager;

class GameCurrencyManagerTest : public testsupport::ServicesFixture {};

TEST_F(GameCurrencyManagerTest, AssignmentClampsAtZeroAndMultipliesOnlyGains) {
    BootServices();
    std::vector<std::pair<float, float>> raised;
    GameCurrencyManager::OnGameCurrencyChange().Add(
        [&](float amount, float delta) { raised.emplace_back(amount, delta); });

    // Each row starts from the amount the row before left, so their order matters. In the fourth
    // the amount is 10 and 15 is assigned: the gain of 5 doubles to 10, giving amount 20, delta 10
    // and tally 20. The fifth goes from 20 to 5 at face value, so the delta is -15 and the tally
    // drops to 5.
    struct Step {
        float multiplier, assign, amount, delta, session;
    } steps[] = {
        {1, 12, 12, 12, 12}, {1, -5, 0, -12, 0},  // never below 0; the loss lowers the tally too
        {1, 10, 10, 10, 10}, {2, 15, 20, 10, 20}, // the gain of 5 is doubled
        {2, 5, 5, -15, 5},                        // spending is not
        {2, 5, 5, 0, 5},                          // an unchanged amount still announces
    };
    for (const auto& s : steps) {
        GameCurrencyManager::SetCurrencyMultiplier(s.multiplier);
        GameCurrencyManager::SetCurrencyAmount(s.assign);
        EXPECT_FLOAT_EQ(GameCurrencyManager::CurrencyAmount(), s.amount) << "assign " << s.assign;
        // Stops the test here if nothing was announced, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(raised.empty());
        EXPECT_FLOAT_EQ(raised.back().first, s.amount);
        EXPECT_FLOAT_EQ(raised.back().second, s.delta) << "assign " << s.assign;
        EXPECT_FLOAT_EQ(GameCurrencyManager::SessionCurrencyAmount(), s.session);
    }
    // One announcement per assignment and none for setting the multiplier, which also happens on
    // each pass.
    EXPECT_EQ(raised.size(), std::size(steps));
    GameCurrencyManager::ResetSessionCurrencyAmount();
    EXPECT_FLOAT_EQ(GameCurrencyManager::SessionCurrencyAmount(), 0);
    // Written as it changes.
    EXPECT_FLOAT_EQ(SaveManager::Load<float>(CorvelSaveKeys::CurrencyAmount, -1),
                    GameCurrencyManager::CurrencyAmount());
}

TEST_F(GameCurrencyManagerTest, MultiplierStartsAtOneAtLaunch) {
    BootServices();
    EXPECT_FLOAT_EQ(GameCurrencyManager::CurrencyMultiplier(), 1);
    EXPECT_FLOAT_EQ(GameCurrencyManager::CurrencyAmount(), 0);
}

TEST_F(GameCurrencyManagerTest, NotANumberIsRefused) {
    BootServices();
    GameCurrencyManager::SetCurrencyAmount(40);
    int raised = 0;
    // Added after the amount is set to 40, so the counter sees only the assignments that must be
    // refused.
    GameCurrencyManager::OnGameCurrencyChange().Add([&](float, float) { ++raised; });
    engine::LogCapture log;
    GameCurrencyManager::SetCurrencyAmount(std::nanf(""));
    // The multiplier is itself a finite float. With it, going from 40 to 50 is a gain of 10 times
    // 1e38, or 1e39, above the float limit of about 3.4e38.
    GameCurrencyManager::SetCurrencyMultiplier(1e38f);
    GameCurrencyManager::SetCurrencyAmount(50); // the gain overflows
    EXPECT_FLOAT_EQ(GameCurrencyManager::CurrencyAmount(), 40);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(log.Messages().size(), 2u);
}

TEST_F(GameCurrencyManagerTest, AmountIsWrittenAsItChangesAndReadAfterRestart) {
    BootServices();
    GameCurrencyManager::SetCurrencyAmount(123.5f);
    // The fallback of -1 can't be a real amount, as amounts stop at 0, so a missing key would show
    // up as a failure.
    EXPECT_FLOAT_EQ(SaveManager::Load<float>(CorvelSaveKeys::CurrencyAmount, -1), 123.5f);

    Restart(); // without going offline, as after a kill
    EXPECT_FLOAT_EQ(GameCurrencyManager::CurrencyAmount(), 123.5f);
    // The amount read back at launch is not counted as a gain: the tally starts at 0 although
    // 123.5 was loaded.
    EXPECT_FLOAT_EQ(GameCurrencyManager::SessionCurrencyAmount(), 0);
}

TEST_F(GameCurrencyManagerTest, DisplayStringWithAThousandfoldTable) {
    testsupport::TempAssets assets;
    assets.Write("Game Currency System/Settings", R"({"$type": "GameCurrencySettings", "currencyDisplaySettings": [
        {"suffix": "K", "amount": 1e3}, {"suffix": "M", "amount": 1e6}, {"suffix": "B", "amount": 1e9},
        {"suffix": "T", "amount": 1e12}, {"suffix": "Qa", "amount": 1e15}, {"suffix": "Qi", "amount": 1e18},
        {"suffix": "Sx", "amount": 1e21}, {"suffix": "Sp", "amount": 1e24}, {"suffix": "Oc", "amount": 1e27},
        {"suffix": "No", "amount": 1e30}, {"suffix": "Dc", "amount": 1e33}]})");
    BootServices();
    // The value itself picks the form, before any rounding. 999.6 is below the 1000 row, so it
    // prints as "1000" and not "1.0K". From the first row up, the largest amount that fits divides
    // the number and the quotient is cut to one decimal: 1999 / 1000 = 1.999 gives "1.9K". Past
    // the last row the quotient just grows, so 3e38 / 1e33 gives "300000.0Dc".
    struct Case {
        float number;
        const char* text;
    } cases[] = {
        {0, "0"},           {0.05f, "0"},          {0.1f, "0.1"},
        {0.5f, "0.5"},      {0.96f, "1.0"},                          // still the one-decimal form below 1
        {1, "1"},           {12.6f, "13"},         {999.6f, "1000"}, // below the first row: whole-number rounding
        {1000, "1.0K"},     {1500, "1.5K"},        {1999, "1.9K"},   // truncated, never rounded up
        {999999, "999.9K"}, {1e6f, "1.0M"},        {2.56e9f, "2.5B"},
        {7.77e12f, "7.7T"}, {3e38f, "300000.0Dc"},                      // the top of the float range does not overflow
        {1.3e9f, "1.3B"},   {108100000, "108.1M"}, {16777216, "16.7M"}, // no tenth lost to a float quotient
        {-5, "-5"},         {-1500, "-1500"},                           // negatives never take a suffix
        {-0.3f, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(GameCurrencyManager::GetDisplayString(c.number), c.text) << c.number;
}

TEST_F(GameCurrencyManagerTest, DisplayStringFollowsTheTable) {
    testsupport::TempAssets assets;
    assets.Write("Game Currency System/Settings", R"({"$type": "GameCurrencySettings",
        "currencyDisplaySettings": [{"suffix": "S", "amount": 100}]})");
    BootServices();
    // The suffix starts at the row's own amount, here 100: 199 / 100 = 1.99 is cut to 1.9, while
    // 99.6 stays below the row and is rounded to a plain "100".
    EXPECT_EQ(GameCurrencyManager::GetDisplayString(199), "1.9S");
    EXPECT_EQ(GameCurrencyManager::GetDisplayString(100), "1.0S");
    EXPECT_EQ(GameCurrencyManager::GetDisplayString(99.6f), "100");
    EXPECT_EQ(GameCurrencyManager::GetDisplayString(12345), "123.4S");

    // With an empty table no suffix applies at any size, but the one-decimal form below 1 remains.
    assets.Write("Game Currency System/Settings",
                 R"({"$type": "GameCurrencySettings", "currencyDisplaySettings": []})");
    Restart();
    EXPECT_EQ(GameCurrencyManager::GetDisplayString(1500000), "1500000");
    EXPECT_EQ(GameCurrencyManager::GetDisplayString(0.5f), "0.5");
}

TEST_F(GameCurrencyManagerTest, TableRowsAreOrderedAndBadRowsLeftOut) {
    testsupport::TempAssets assets;
    assets.Write("Game Currency System/Settings", R"({"$type": "GameCurrencySettings",
        "currencyDisplaySettings": [{"suffix": "M", "amount": 1e6}, {"suffix": "Z", "amount": 0},
                                    {"suffix": "K", "amount": 1000}]})");
    // Capturing starts before the boot because the bad row is reported while the services start.
    engine::LogCapture log;
    BootServices();
    EXPECT_EQ(log.Count("amount"), 1);
    const auto& rows = GameCurrencyManager::Settings().DisplaySettings();
    ASSERT_EQ(rows.size(), 2u);
    // The file lists M before K, yet the rows come out ascending by amount. 2e6 must still pick
    // the larger row that fits, giving "2.0M" and not "2000.0K".
    EXPECT_EQ(rows[0].Suffix(), "K");
    EXPECT_EQ(GameCurrencyManager::GetDisplayString(2e6f), "2.0M");
    EXPECT_EQ(GameCurrencyManager::GetDisplayString(0), "0");
}
} // namespace
