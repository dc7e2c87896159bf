/*
 * Moves a controllable wall clock between the engine's pause and focus notices to check how
 * OfflineManager measures an absence. A departure stores moments through SaveManager, and a return
 * or a new launch works out the offline time, the rate and the threshold flag from them. Two
 * moments are kept apart: the last time online, and the start of the earnings period, which stands
 * still once the threshold has passed. Settings are written before the services boot, and handlers
 * are added after that.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/SaveManager.h"
#include "framework/features/OfflineManager.h"
#include "framework/features/OfflineManagerBehaviour.h"
#include "support/ServicesFixture.h"

namespace {
using Corvel::Scripts::Core::CorvelSaveKeys;
using Corvel::Scripts::Systems::OfflineSystem::OfflineManager;
using Corvel::Scripts::Systems::SaveSystem::SaveManager;

class OfflineManagerTest : public testsupport::ServicesFixture {
protected:
    void BootWith(int minDelta, int maxDelta) {
        // The two limits are spliced into the JSON as plain integers, and the asset is in place
        // before the services boot so that the launch finds it.
        assets.Write("Offline System/Settings", R"({"$type": "OfflineSettings", "minDeltaSeconds": )" +
                                                    std::to_string(minDelta) + R"(, "maxDeltaSeconds": )" +
                                                    std::to_string(maxDelta) + "}");
        BootServices();
    }
    /// Leaves, lets the wall clock move, comes back; records the return's notices in order.
    void Away(double seconds) {
        // The order carries the measurement: the departure stores the moment before the jump, and
        // the return compares against the moment after it. A negative jump plays a clock that was
        // set back.
        engine->SendApplicationPause(true);
        Clock().JumpWall(seconds);
        engine->SendApplicationPause(false);
    }
    // Both handlers push into one vector, so a comparison checks the order of the notices as well
    // as their number. Call it after booting, once for each boot.
    void Record() {
        OfflineManager::OnReturnToOnline().Add([this] { notices.push_back("return"); });
        OfflineManager::OnOfflineThresholdPassed().Add([this] { notices.push_back("threshold"); });
    }
    testsupport::TempAssets assets;
    std::vector<std::string> notices;
};

TEST_F(OfflineManagerTest, FirstLaunchMeasuresNothingAndStoresNothing) {
    BootWith(60, 3600);
    // Nothing was stored by an earlier departure, so there is no moment to measure from. Launching
    // does not write one either; the keys appear when the player leaves.
    EXPECT_FLOAT_EQ(OfflineManager::OfflineTime(), 0);
    EXPECT_FLOAT_EQ(OfflineManager::OfflineTimeRate(), 0);
    EXPECT_FALSE(OfflineManager::IsOfflineThresholdPassed());
    EXPECT_FALSE(SaveManager::Exists(CorvelSaveKeys::LastTimeOnline));
    EXPECT_FALSE(SaveManager::Exists(CorvelSaveKeys::LastTimeOnlineEarnings));
}

TEST_F(OfflineManagerTest, AbsenceAgainstThresholdAndMaximum) {
    // The rate is the time over the maximum, held to 0..1: 7200 of 3600 gives 1, and -100 gives 0
    // although the time itself stays negative. The minimum is inclusive, so 60 seconds pass a
    // threshold of 60. With a maximum of 0 the rate stays 0, and the flag is set without a
    // threshold notice.
    struct Case {
        const char* name;
        int minDelta, maxDelta;
        double away;
        float offlineTime, rate;
        bool threshold;
        std::vector<std::string> notices;
    } cases[] = {
        {"short absence", 60, 3600, 30, 30, 30.0f / 3600, false, {"return"}},
        {"exactly the minimum", 60, 3600, 60, 60, 60.0f / 3600, true, {"return", "threshold"}},
        {"two hours", 60, 3600, 7200, 7200, 1, true, {"return", "threshold"}},
        {"clock set back", 60, 3600, -100, -100, 0, false, {"return"}},
        {"no maximum", 60, 0, 7200, 7200, 0, true, {"return"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A return never clears the threshold flag, so each case starts over; otherwise "two
        // hours" would leave it set for "clock set back".
        Reinstall();
        BootWith(c.minDelta, c.maxDelta);
        // This vector belongs to the fixture and still holds the notices of the case before.
        notices.clear();
        Record();
        Away(c.away);
        EXPECT_NEAR(OfflineManager::OfflineTime(), c.offlineTime, 1e-2);
        EXPECT_NEAR(OfflineManager::OfflineTimeRate(), c.rate, 1e-5);
        EXPECT_EQ(OfflineManager::IsOfflineThresholdPassed(), c.threshold);
        EXPECT_EQ(notices, c.notices);
    }
}

TEST_F(OfflineManagerTest, EarningsPeriodMovesUntilTheThresholdPasses) {
    BootWith(60, 3600);
    const double start = OfflineManager::Now();
    Away(30);
    // Short: the next departure moves the start of the earnings period.
    engine->SendApplicationPause(true);
    // The first departure stored start; this one comes 30 seconds later and, with the threshold
    // not yet passed, overwrites it.
    EXPECT_NEAR(SaveManager::Load<double>(CorvelSaveKeys::LastTimeOnlineEarnings, 0), start + 30, 1e-3);
    Clock().JumpWall(600);
    engine->SendApplicationPause(false);
    EXPECT_TRUE(OfflineManager::IsOfflineThresholdPassed());
    const double periodStart = SaveManager::Load<double>(CorvelSaveKeys::LastTimeOnlineEarnings, 0);

    // Passed: departures move the last time online but not the earnings period.
    Away(10);
    EXPECT_DOUBLE_EQ(SaveManager::Load<double>(CorvelSaveKeys::LastTimeOnlineEarnings, 0), periodStart);
    EXPECT_NEAR(SaveManager::Load<double>(CorvelSaveKeys::LastTimeOnline, 0), start + 630, 1e-3);
    // The rate covers the whole earnings period and not just the last absence: the period began at
    // start + 30 and the clock now stands at start + 640, which makes 610 seconds.
    EXPECT_NEAR(OfflineManager::OfflineTimeRate(), 610.0f / 3600, 1e-4);
    EXPECT_TRUE(OfflineManager::IsOfflineThresholdPassed()); // never cleared by a return

    OfflineManager::ResetLastTimeOnline();
    EXPECT_FALSE(OfflineManager::IsOfflineThresholdPassed());
    EXPECT_FALSE(SaveManager::Exists(CorvelSaveKeys::LastTimeOnlineEarnings));
    engine->SendApplicationPause(true);
    // The reset removed the old period, so this departure opens a new one at 30 + 600 + 10 seconds
    // after start.
    EXPECT_NEAR(SaveManager::Load<double>(CorvelSaveKeys::LastTimeOnlineEarnings, 0), start + 640, 1e-3);
}

TEST_F(OfflineManagerTest, MomentsAreSecondsSinceYearOne) {
    BootWith(60, 3600);
    engine->SendApplicationPause(true);
    // The constant is the 719162 days from the first day of year 1 to the first day of 1970, at
    // 86400 seconds each. A double of this size still resolves about 8 microseconds.
    EXPECT_DOUBLE_EQ(SaveManager::Load<double>(CorvelSaveKeys::LastTimeOnline, 0),
                     engine->GetClock().WallSeconds() + 62135596800.0);
}

TEST_F(OfflineManagerTest, AbsenceAcrossRestartIsMeasuredAtLaunch) {
    BootWith(60, 3600);
    engine->SendApplicationPause(true);
    // The time passes while the process is down, and no resume notice is sent: the launch itself
    // measures from the stored moment. 5400 of 3600 seconds is 1.5, held to 1.
    Restart(5400);
    EXPECT_NEAR(OfflineManager::OfflineTime(), 5400, 1e-2);
    EXPECT_TRUE(OfflineManager::IsOfflineThresholdPassed());
    EXPECT_FLOAT_EQ(OfflineManager::OfflineTimeRate(), 1);
}

TEST_F(OfflineManagerTest, FocusNoticesLeaveAndReturnToo) {
    BootWith(60, 3600);
    int departures = 0;
    OfflineManager::OnGoToOffline().Add([&] { ++departures; });
    Record();
    // Losing focus alone counts as a departure and stores the moment. The clock does not move
    // before focus returns, so only the return notice is expected.
    engine->SendApplicationFocus(false);
    EXPECT_EQ(departures, 1);
    EXPECT_TRUE(SaveManager::Exists(CorvelSaveKeys::LastTimeOnline));
    engine->SendApplicationFocus(true);
    EXPECT_EQ(notices, std::vector<std::string>{"return"});
}

TEST_F(OfflineManagerTest, BehaviourLivesUnderTheHolder) {
    BootWith(60, 3600);
    auto* behaviour = OfflineManager::Behaviour();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->Owner().Name(), "Offline Manager Behaviour");
    EXPECT_EQ(behaviour->GetTransform().Parent(), Corvel::Scripts::Core::CorvelCore::BehavioursHolder());
}
} // namespace
