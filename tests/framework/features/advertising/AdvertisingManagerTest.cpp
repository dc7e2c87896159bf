/*
 * Checks that the advertising manager answers every show request synchronously: a callback has run
 * by the time the call returns, and the placement names can be read back afterwards. The last test
 * drives the delayed loading of the behaviour by stepping simulated time and counting the two load
 * callbacks given to it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/features/advertising/AdvertisingManager.h"
#include "framework/features/advertising/AdvertisingManagerBehaviour.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace Corvel::Scripts::Systems::AdvertisingSystem;

class AdvertisingTest : public testsupport::EngineFixture {};

TEST_F(AdvertisingTest, RewardedAdRewardsBeforeTheCallReturns) {
    EXPECT_TRUE(AdvertisingManager::IsRewardedAdAvailable());
    engine::LogCapture log;
    int coins = 0;
    bool reported = false;
    // The lambda captures locals by reference and the checks follow directly, with no frame run
    // between, so a callback put off to a later frame would fail here.
    AdvertisingManager::ShowRewardedAd("double_reward", [&](bool success) {
        reported = success;
        if (success) coins += 100;
    });
    EXPECT_TRUE(reported);
    EXPECT_EQ(coins, 100);
    EXPECT_EQ(AdvertisingManager::RewardedAdPlacement(), "double_reward");
    EXPECT_EQ(log.Count("double_reward"), 1) << "the stand-in reports what it would show";
}

TEST_F(AdvertisingTest, InterstitialCallsItsCallbackAtOnceAndNeedsNone) {
    int closed = 0;
    AdvertisingManager::ShowInterstitial("level_end", [&] { ++closed; });
    EXPECT_EQ(closed, 1);
    AdvertisingManager::ShowInterstitial("menu");
    AdvertisingManager::ShowRewardedAd("empty", nullptr);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(AdvertisingManager::InterstitialPlacement(), "menu");
}

TEST_F(AdvertisingTest, ACallbackMayAskForTheNextAdvertisement) {
    std::vector<std::string> order;
    AdvertisingManager::ShowRewardedAd("first", [&](bool) {
        order.push_back("first");
        // Asking from inside a callback must neither block nor queue: "second" lands between the
        // two entries of the outer callback.
        AdvertisingManager::ShowRewardedAd("second", [&](bool) { order.push_back("second"); });
        order.push_back("first done");
    });
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first done"}));
}

TEST_F(AdvertisingTest, BehaviourLoadsAfterItsDelay) {
    auto* behaviour = engine::SceneObject::Create("Ads")->AddComponent<AdvertisingManagerBehaviour>();
    int interstitials = 0, rewarded = 0;
    behaviour->Initialize([&] { ++interstitials; }, [&] { ++rewarded; });
    behaviour->LoadInterstitialWithDelay(0.5f);
    behaviour->LoadRewardedAdWithDelay(1.0f);
    // Time adds up across the steps: 0.45 s is before the 0.5 s delay, 0.55 s is past it, and 1.05
    // s is past the 1.0 s delay.
    Seconds(0.45);
    EXPECT_EQ(interstitials, 0);
    Seconds(0.1);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(rewarded, 0);
    Seconds(0.5);
    EXPECT_EQ(rewarded, 1);
}

} // namespace
