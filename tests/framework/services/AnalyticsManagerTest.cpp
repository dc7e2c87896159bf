/*
 * Follows an event from SendEvent to the handlers subscribed for its roles, and checks the names,
 * typed parameters and debug text that events produce. The delivery tests subscribe their own
 * handlers and launch nothing, so no provider takes part. The debug tests write a settings file,
 * run the service's launch function and then watch the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/IAppMetricaEvent.h"
#include "framework/services/IFacebookEvent.h"
#include "framework/services/LevelFinishEvent.h"
#include "framework/services/LevelStartEvent.h"
#include "framework/services/VideoAdsAvailableEvent.h"
#include "framework/services/VideoAdsStartedEvent.h"
#include "framework/services/VideoAdsWatchEvent.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace Corvel::Scripts::Systems::AnalyticsSystem;
using engine::AnalyticsParameters;
using engine::AnalyticsValue;

// An event marked for two providers, the social one first.
class TwoRoleEvent : public IFacebookEvent, public IAppMetricaEvent, public IAnalyticsEvent {
public:
    using Roles = AnalyticsRoles<IFacebookEvent, IAppMetricaEvent, IAnalyticsEvent>;
    std::string GetEventName() const override { return "two_roles"; }
    AnalyticsParameters GetEventParameters() const override { return {}; }
};

class AnalyticsManagerDelivery : public testsupport::EngineFixture {
protected:
    std::vector<std::string> delivered;
    // Subscribes a handler that notes its own name with the event's, such as "first:level_start".
    // The name is captured by value because the handler outlives this call.
    void Record(const std::string& who) {
        AnalyticsManager::Subscribe<IAppMetricaEvent>(
            [this, who](const IAnalyticsEvent& e) { delivered.push_back(who + ":" + e.GetEventName()); });
    }
};

TEST_F(AnalyticsManagerDelivery, DeliversToEveryHandlerOfARoleInSubscriptionOrder) {
    Record("first");
    Record("second");
    LevelStartEvent start;
    AnalyticsManager::SendEvent(start);
    AnalyticsManager::SendEvent(LevelFinishEvent{});
    // Events are handled one after another: both handlers see the start event before either sees
    // the finish event.
    EXPECT_EQ(delivered, (std::vector<std::string>{"first:level_start", "second:level_start", "first:level_finish",
                                                   "second:level_finish"}));
}

TEST_F(AnalyticsManagerDelivery, RolesAreTakenFromTheStaticTypeInDeclarationOrder) {
    // Subscribed in the opposite order to the roles of TwoRoleEvent, so the result "social",
    // "metrics" shows that the role list decides between roles. Subscription order counts within a
    // single role.
    AnalyticsManager::Subscribe<IAppMetricaEvent>([this](const IAnalyticsEvent&) { delivered.push_back("metrics"); });
    AnalyticsManager::Subscribe<IFacebookEvent>([this](const IAnalyticsEvent&) { delivered.push_back("social"); });
    AnalyticsManager::SendEvent(TwoRoleEvent{});
    EXPECT_EQ(delivered, (std::vector<std::string>{"social", "metrics"}));

    // Sent through its base role, a level start is marked for nobody.
    delivered.clear();
    LevelStartEvent start;
    AnalyticsManager::SendEvent(static_cast<const IAnalyticsEvent&>(start));
    EXPECT_TRUE(delivered.empty());
}

TEST_F(AnalyticsManagerDelivery, ASubscriberAddedDuringDeliveryWaitsForTheNextEvent) {
    AnalyticsManager::Subscribe<IAppMetricaEvent>([this](const IAnalyticsEvent&) {
        delivered.push_back("outer");
        // The size is 1 just after the first "outer" entry, so "late" is subscribed once. It
        // misses the event being delivered and appears after the second "outer".
        if (delivered.size() == 1) Record("late");
    });
    AnalyticsManager::SendEvent(LevelStartEvent{});
    AnalyticsManager::SendEvent(LevelStartEvent{});
    EXPECT_EQ(delivered, (std::vector<std::string>{"outer", "outer", "late:level_start"}));
}

TEST(AnalyticsEvents, NamesAndParametersInWireOrder) {
    LevelStartEvent start;
    start.LevelNumber = 5;
    start.LevelCount = 7;
    LevelFinishEvent finish;
    finish.LevelNumber = 3;
    finish.LevelCount = 9;
    finish.Result = "win";
    finish.Time = 42;
    finish.Progress = 100;
    finish.LevelRandom = true;
    VideoAdsAvailableEvent available;
    available.AdType = "rewarded";
    available.Placement = "chest";
    available.Result = "success";
    available.Connection = true;
    VideoAdsStartedEvent started;
    VideoAdsWatchEvent watch;

    // Holds a reference to each event, so the events above have to outlive the table. Strings are
    // spelled as std::string because a character pointer could otherwise convert to bool, which is
    // also a value type here.
    struct Case {
        const IAnalyticsEvent& event;
        const char* name;
        AnalyticsParameters parameters;
    } cases[] = {
        {start, "level_start", {{"level_number", 5}, {"level_count", 7}, {"level_random", false}}},
        {finish,
         "level_finish",
         {{"level_number", 3},
          {"level_count", 9},
          {"result", std::string("win")},
          {"time", 42},
          {"progress", 100},
          {"level_random", true}}},
        {available,
         "video_ads_available",
         {{"ad_type", std::string("rewarded")},
          {"placement", std::string("chest")},
          {"result", std::string("success")},
          {"connection", true}}},
        {started,
         "video_ads_started",
         {{"ad_type", std::string()}, {"placement", std::string()}, {"result", std::string()}, {"connection", false}}},
        {watch,
         "video_ads_watch",
         {{"ad_type", std::string()}, {"placement", std::string()}, {"result", std::string()}, {"connection", false}}},
    };
    // Order counts in the comparison as well as content. The two events left untouched also pin
    // the defaults: empty strings and false.
    for (const auto& c : cases) {
        EXPECT_EQ(c.event.GetEventName(), c.name);
        // The variant's alternative is the value type: integers stay integers, flags stay booleans.
        EXPECT_EQ(c.event.GetEventParameters(), c.parameters) << c.name;
    }
}

// Booleans are printed as "True" or "False" with a capital letter, integers as plain digits, and
// the text ends with a line break.
TEST(AnalyticsManagerDebug, MessageListsNameThenEachParameterOnItsOwnLine) {
    LevelStartEvent start;
    start.LevelNumber = 5;
    start.LevelCount = 7;
    EXPECT_EQ(
        AnalyticsManager::DebugMessage(start),
        "Analytics Event Name: level_start\nParameters:\n[level_number]: 5\n[level_count]: 7\n[level_random]: False\n");
}

// Runs the service with its debug mode read from a temporary settings file. The folder is a
// member, so it lasts until after TearDown has put the old root back.
class AnalyticsManagerDebugMode : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        previousRoot = engine::Resources::Root();
    }
    void TearDown() override {
        engine::Resources::SetRoot(previousRoot);
        EngineFixture::TearDown();
    }
    // The order matters: the file is written and closed, the root is pointed at it, and then the
    // launch function reads it. Just the service is launched, so no provider adds log entries of
    // its own.
    void InitializeWith(bool debugMode) {
        std::filesystem::create_directories(assets.Path() / "Analytics System");
        std::ofstream(assets.Path() / "Analytics System" / "Settings.json")
            << "{\"debugMode\": " << (debugMode ? "true" : "false") << "}";
        engine::Resources::SetRoot(assets.Str());
        AnalyticsManager::LaunchInitialiser().function();
    }
    testsupport::TempDir assets;
    std::string previousRoot;
};

TEST_F(AnalyticsManagerDebugMode, OnLogsEachSentEventOnce) {
    InitializeWith(true);
    // Starts after initialisation, so the one entry counted is the sent event and not something
    // logged at launch.
    engine::LogCapture log;
    LevelStartEvent start;
    start.LevelNumber = 5;
    start.LevelCount = 7;
    AnalyticsManager::SendEvent(start);
    // Fatal, because the next lines index the first entry.
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.Entries()[0].message, AnalyticsManager::DebugMessage(start));
}

TEST_F(AnalyticsManagerDebugMode, OffLogsNothing) {
    InitializeWith(false);
    engine::LogCapture log;
    AnalyticsManager::SendEvent(LevelFinishEvent{});
    EXPECT_TRUE(log.Entries().empty());
}

// Nothing has been launched or subscribed here, so the event finds no handler and debug logging is
// still off.
TEST_F(AnalyticsManagerDelivery, SendingBeforeLaunchIsHarmless) {
    engine::LogCapture log;
    AnalyticsManager::SendEvent(LevelStartEvent{});
    EXPECT_TRUE(log.Entries().empty());
}

} // namespace
