#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsOutbox.h"
#include "engine/platform/AppMetricaSdk.h"
#include "engine/platform/AppsFlyerSdk.h"
#include "engine/platform/FacebookSdk.h"
#include "support/EngineOnlyFixture.h"

namespace {
using AnalyticsOutboxFile = testsupport::EngineOnlyFixture;

std::vector<std::string> Lines() {
    std::ifstream in(engine::AnalyticsOutbox::FilePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(AnalyticsOutboxFile, StandInsAppendOneJsonObjectALineKeepingParameterOrder) {
    EXPECT_EQ(std::filesystem::path(engine::AnalyticsOutbox::FilePath()).parent_path(), data->Path());
    engine::AppMetricaSdk::Instance().ReportEvent("e", {{"zeta", 1}, {"alpha", std::string("a\"b")}, {"mid", true}});
    engine::AppsFlyerSdk::Instance().SendEvent("e", {{"z", "1"}, {"a", "True"}});
    engine::FacebookSdk::Instance().LogAppEvent("e", std::nullopt, {{"n", 3}});
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           R"({"sdk":"AppMetrica","call":"ReportEvent","name":"e","parameters":{"zeta":1,"alpha":"a\"b","mid":true}})",
                           R"({"sdk":"AppsFlyer","call":"sendEvent","name":"e","values":{"z":"1","a":"True"}})",
                           R"({"sdk":"Facebook","call":"LogAppEvent","name":"e","valueToSum":null,"parameters":{"n":3}})",
                       }));
}

TEST_F(AnalyticsOutboxFile, UnwritableOutboxIsReportedOnceAndDropsLines) {
    std::filesystem::create_directories(engine::AnalyticsOutbox::FilePath()); // a folder in its place
    engine::LogCapture log;
    engine::AppMetricaSdk::Instance().SendEventsBuffer();
    engine::AppMetricaSdk::Instance().SendEventsBuffer();
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Count("analytics-outbox.jsonl"), 1);
}

} // namespace
