/*
 * Launches the providers and checks which SDK calls each analytics event turns into, in what order
 * and with what values. Most tests read the recording SDK's call list, clearing it after Launch
 * when just the event's own calls matter. Tests that clear useRecorder go through the outbox
 * instead, which is read back as lines of JSON or watched for file syncs. Pausing and resuming the
 * engine exercises the social provider's activation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/AnalyticsOutbox.h"
#include "engine/platform/AppsFlyerSdk.h"
#include "framework/services/AnalyticsFixture.h"
#include "framework/services/AppsFlyerSettings.h"
#include "framework/services/FacebookManagerBehaviour.h"
#include "framework/services/IAppsFlyerEvent.h"
#include "framework/services/IFacebookEvent.h"
#include "framework/services/LevelFinishEvent.h"
#include "framework/services/LevelStartEvent.h"
#include "support/FaultyFileOps.h"

namespace {
using namespace Corvel::Scripts::Systems::AnalyticsSystem;
using engine::AnalyticsParameters;
using Names = std::vector<std::string>;

// An event marked for every provider, with a value of each type.
class EveryProviderEvent : public IAppMetricaEvent,
                           public IAppsFlyerEvent,
                           public IFacebookEvent,
                           public IAnalyticsEvent {
public:
    using Roles = AnalyticsRoles<IAppMetricaEvent, IAppsFlyerEvent, IFacebookEvent, IAnalyticsEvent>;
    std::string GetEventName() const override { return "every_provider"; }
    AnalyticsParameters GetEventParameters() const override {
        // Negative, true, false and text together show how each provider converts a value,
        // including both spellings of a flag.
        return {{"count", -3}, {"on", true}, {"off", false}, {"word", std::string("text")}};
    }
};

using AnalyticsProviderDelivery = testsupport::AnalyticsFixture;

TEST_F(AnalyticsProviderDelivery, LaunchStartsEachSdkWithItsKeyAndCreatesTheSocialBehaviour) {
    Launch();
    EXPECT_EQ(sdk->CallNames(),
              (Names{"AppMetrica.Activate", "AppsFlyer.initSDK", "AppsFlyer.startSDK", "Facebook.Init"}));
    const auto appsFlyer = engine::Resources::Load<AppsFlyerSettings>(AppsFlyerSettings::Path);
    // Entry 1 is AppsFlyer.initSDK and entry 0 is AppMetrica.Activate, following the call list
    // checked above.
    EXPECT_EQ(sdk->calls[1].key, appsFlyer->DevKey());
    EXPECT_EQ(appsFlyer->DevKey().size(), 22u);
    EXPECT_FALSE(sdk->calls[0].key.empty());

    auto* behaviour = FacebookManager::Behaviour();
    // Fatal, since the behaviour is dereferenced on the next lines.
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->Owner().Name(), "Facebook Manager Behaviour");
    EXPECT_EQ(behaviour->GetTransform().Parent(), Corvel::Scripts::Core::CorvelCore::BehavioursHolder());
    EXPECT_NE(engine::SceneObject::Find("AppMetrica"), nullptr);
    EXPECT_TRUE(engine::SceneObject::Find("AppMetrica")->IsPersistent());
}

TEST_F(AnalyticsProviderDelivery, LevelEventsReachOnlyTheMetricsProviderWhichFlushesEachOne) {
    Launch();
    // Drops the calls made at launch, so that index 0 is the report of the event sent next.
    sdk->calls.clear();
    LevelStartEvent start;
    start.LevelNumber = 5;
    start.LevelCount = 7;
    AnalyticsManager::SendEvent(start);
    // The whole list is compared, so a call to either of the other providers would fail here. The
    // flush follows every report rather than waiting for several events.
    ASSERT_EQ(sdk->CallNames(), (Names{"AppMetrica.ReportEvent", "AppMetrica.SendEventsBuffer"}));
    EXPECT_EQ(sdk->calls[0].name, "level_start");
    EXPECT_EQ(sdk->calls[0].parameters, start.GetEventParameters());

    sdk->calls.clear();
    LevelFinishEvent finish;
    finish.Result = "lose";
    AnalyticsManager::SendEvent(finish);
    ASSERT_EQ(sdk->CallNames(), (Names{"AppMetrica.ReportEvent", "AppMetrica.SendEventsBuffer"}));
    Names keys;
    for (const auto& [key, value] : sdk->calls[0].parameters) keys.push_back(key);
    // Compares keys in the order they were reported, which is neither alphabetical nor dependent
    // on the values.
    EXPECT_EQ(keys, (Names{"level_number", "level_count", "result", "time", "progress", "level_random"}));
}

TEST_F(AnalyticsProviderDelivery, EachProviderGetsTheEventInItsOwnForm) {
    Launch();
    sdk->calls.clear();
    AnalyticsManager::SendEvent(EveryProviderEvent{});
    ASSERT_EQ(sdk->CallNames(), (Names{"AppMetrica.ReportEvent", "AppMetrica.SendEventsBuffer", "AppsFlyer.sendEvent",
                                       "Facebook.LogAppEvent"}));
    const auto parameters = EveryProviderEvent{}.GetEventParameters();
    EXPECT_EQ(sdk->calls[0].parameters, parameters);
    EXPECT_EQ(sdk->calls[2].name, "every_provider");
    // AppsFlyer receives every value as text: -3 becomes "-3" and flags become "True" or "False".
    // The other two providers keep the typed parameters.
    EXPECT_EQ(sdk->calls[2].values,
              (engine::AppsFlyerSdk::Values{{"count", "-3"}, {"on", "True"}, {"off", "False"}, {"word", "text"}}));
    EXPECT_EQ(sdk->calls[3].name, "every_provider");
    EXPECT_FALSE(sdk->calls[3].valueToSum.has_value());
    EXPECT_EQ(sdk->calls[3].parameters, parameters);
}

TEST_F(AnalyticsProviderDelivery, ReturningFromPauseWhileInitialisingStartsNoSecondInitialisation) {
    Launch();
    auto* behaviour = FacebookManager::Behaviour();
    // Lists the Facebook calls alone and without the SDK prefix, so "Facebook.Init" appears as
    // "Init". It reads the recorder afresh on each use.
    auto facebookCalls = [&] {
        Names out;
        for (const auto& c : sdk->CallsTo("Facebook")) out.push_back(c.call);
        return out;
    };
    EXPECT_TRUE(behaviour->IsInitializing());
    // Here engine is the fixture's member, while engine:: still names the namespace, because a
    // lookup before :: ignores variables.
    engine->SendApplicationPause(true);
    engine->SendApplicationPause(false);
    // The recorder leaves initialisation pending until CompleteInit, so resuming now must add
    // neither a second Init nor an early ActivateApp.
    EXPECT_EQ(facebookCalls(), (Names{"Init"}));

    sdk->CompleteInit();
    EXPECT_FALSE(behaviour->IsInitializing());
    EXPECT_EQ(facebookCalls(), (Names{"Init", "ActivateApp"}));

    engine->SendApplicationPause(true); // going to the background activates nothing
    EXPECT_EQ(facebookCalls().size(), 2u);
    engine->SendApplicationPause(false);
    // The first activation comes from initialisation completing, the second from returning to the
    // foreground.
    EXPECT_EQ(facebookCalls(), (Names{"Init", "ActivateApp", "ActivateApp"}));
}

// The OS may end a background app without notice: the outbox is made durable on the way out.
TEST_F(AnalyticsProviderDelivery, GoingToTheBackgroundSyncsTheOutbox) {
    // The real outbox file is needed here, since the recorder would keep the calls in memory.
    useRecorder = false;
    Launch();
    engine::AppsFlyerSdk::Instance().SendEvent("e", {});
    // Installed after the launch and the event, so syncs made before the pause are not counted.
    testsupport::FaultyFileOps ops;
    engine->SendApplicationPause(true);
    EXPECT_EQ(ops.Count(testsupport::FaultyFileOps::Call::Sync, engine::AnalyticsOutbox::FileName), 1);
    engine->SendApplicationPause(false);
    // The count is still 1: leaving for the background syncs the file, coming back does not sync
    // it again.
    EXPECT_EQ(ops.Count(testsupport::FaultyFileOps::Call::Sync, engine::AnalyticsOutbox::FileName), 1);
}

TEST_F(AnalyticsProviderDelivery, InitialisationCompletingAfterTheBehaviourIsGoneStillActivates) {
    Launch();
    // Destroys the behaviour while its initialisation is pending. The completion must therefore
    // work without touching the destroyed object.
    engine::SceneObject::DestroyImmediate(&FacebookManager::Behaviour()->Owner());
    sdk->CompleteInit();
    EXPECT_EQ(sdk->CallNames().back(), "Facebook.ActivateApp");
}

// The outbox stand-ins, with debug logging on and keys of our own, over every provider path.
class AnalyticsSecrets : public testsupport::AnalyticsFixture {
protected:
    static constexpr const char* kDevKey = "SecretDevKey0123456789";
    static constexpr const char* kApiKey = "secret-metrics-api-key";

    void SetUp() override {
        // The base has to run first, because it saves the root that is replaced at the end of this
        // method.
        AnalyticsFixture::SetUp();
        // Creates the parent folder before writing, as opening an output stream does not create
        // missing folders. The temporary stream closes the file at once.
        auto write = [&](const std::filesystem::path& relative, const std::string& json) {
            std::filesystem::create_directories((assets.Path() / relative).parent_path());
            std::ofstream(assets.Path() / relative) << json;
        };
        write("Analytics System/Settings.json", R"({"debugMode": true})");
        write("Analytics System/AppsFlyer Settings.json",
              std::string(R"({"devKey": ")") + kDevKey + R"(", "appId": ""})");
        write("AppMetrica.json", std::string(R"({"apiKey": ")") + kApiKey + R"("})");
        engine::Resources::SetRoot(assets.Str());
        useRecorder = false;
    }
    // Reads the outbox back as it stands on disk, one recorded call per line.
    std::vector<std::string> OutboxLines() const {
        std::ifstream in(engine::AnalyticsOutbox::FilePath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    testsupport::TempDir assets;
};

TEST_F(AnalyticsSecrets, KeysNeverReachTheLogOrTheOutbox) {
    // Capturing starts before Launch, because the keys are read and handed to the SDKs there.
    engine::LogCapture log;
    Launch();
    LevelStartEvent start;
    start.LevelNumber = 2;
    AnalyticsManager::SendEvent(start);
    AnalyticsManager::SendEvent(LevelFinishEvent{});
    AnalyticsManager::SendEvent(EveryProviderEvent{});
    // Resuming with no earlier pause still activates, which accounts for the last
    // Facebook.ActivateApp in the list below.
    engine->SendApplicationPause(false);

    const auto lines = OutboxLines();
    ASSERT_FALSE(lines.empty());
    Names calls;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(kDevKey), std::string::npos) << line;
        EXPECT_EQ(line.find(kApiKey), std::string::npos) << line;
        // With exceptions switched off, a malformed line yields a discarded value, which the
        // object check then reports together with the line.
        const auto json = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(json.is_object()) << line;
        calls.push_back(json["sdk"].get<std::string>() + "." + json["call"].get<std::string>());
    }
    // Facebook.ActivateApp follows Init without any CompleteInit, unlike with the recorder. The
    // two level events make two calls each and the event for every provider makes four.
    EXPECT_EQ(calls, (Names{"AppMetrica.Activate", "AppsFlyer.initSDK", "AppsFlyer.startSDK", "Facebook.Init",
                            "Facebook.ActivateApp", "AppMetrica.ReportEvent", "AppMetrica.SendEventsBuffer",
                            "AppMetrica.ReportEvent", "AppMetrica.SendEventsBuffer", "AppMetrica.ReportEvent",
                            "AppMetrica.SendEventsBuffer", "AppsFlyer.sendEvent", "Facebook.LogAppEvent",
                            "Facebook.ActivateApp"}));
    EXPECT_EQ(lines[5], R"({"sdk":"AppMetrica","call":"ReportEvent","name":"level_start",)"
                        R"("parameters":{"level_number":2,"level_count":0,"level_random":false}})");
    // One debug message for each of the three events sent, however many providers received it.
    EXPECT_EQ(log.Count("Analytics Event Name: "), 3);
    for (const auto& entry : log.Entries()) {
        EXPECT_EQ(entry.message.find(kDevKey), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find(kApiKey), std::string::npos) << entry.message;
    }
}

TEST_F(AnalyticsSecrets, MissingDeveloperKeyIsReportedByFieldName) {
    // Opening the file again truncates what SetUp wrote, so devKey is now absent, and that is
    // reported the same way as an empty value.
    std::ofstream(assets.Path() / "Analytics System" / "AppsFlyer Settings.json") << R"({"appId": ""})";
    engine::LogCapture log;
    Launch();
    EXPECT_EQ(log.Count("'devKey' is empty"), 1);
}

} // namespace
