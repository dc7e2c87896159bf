#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsOutbox.h"
#include "engine/platform/AppMetricaSdk.h"
#include "engine/platform/AppsFlyerSdk.h"
#include "engine/platform/FacebookSdk.h"
#include <nlohmann/json.hpp>

#include "support/AllocationCounter.h"
#include "support/EngineOnlyFixture.h"
#include "support/FaultyFileOps.h"

namespace {
using AnalyticsOutboxFile = testsupport::EngineOnlyFixture;

// Returns the outbox lines without their newlines. A file that can't be opened gives an empty
// vector, so a test that expects lines fails on the comparison and not here.
std::vector<std::string> Lines() {
    std::ifstream in(engine::AnalyticsOutbox::FilePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The parameter names are deliberately out of alphabetical order: a writer that went through a
// sorted map would put alpha before zeta and fail. An absent sum must still appear, as null.
TEST_F(AnalyticsOutboxFile, StandInsAppendOneJsonObjectALineKeepingParameterOrder) {
    EXPECT_EQ(std::filesystem::path(engine::AnalyticsOutbox::FilePath()).parent_path(), data->Path());
    engine::AppMetricaSdk::Instance().ReportEvent("e", {{"zeta", 1}, {"alpha", std::string("a\"b")}, {"mid", true}});
    engine::AppsFlyerSdk::Instance().SendEvent("e", {{"z", "1"}, {"a", "True"}});
    engine::FacebookSdk::Instance().LogAppEvent("e", std::nullopt, {{"n", 3}});
    EXPECT_EQ(
        Lines(),
        (std::vector<std::string>{
            R"({"sdk":"AppMetrica","call":"ReportEvent","name":"e","parameters":{"zeta":1,"alpha":"a\"b","mid":true}})",
            R"({"sdk":"AppsFlyer","call":"sendEvent","name":"e","values":{"z":"1","a":"True"}})",
            R"({"sdk":"Facebook","call":"LogAppEvent","name":"e","valueToSum":null,"parameters":{"n":3}})",
        }));
}

// The AppMetrica stand-in writes its lines itself; they must be what the document of the call
// dumped before, whatever the texts hold (a repeated key keeps its first place, the last value).
TEST_F(AnalyticsOutboxFile, AppMetricaLinesAreTheDumpOfTheirDocument) {
    using Json = nlohmann::ordered_json;
    struct Case {
        std::string name;
        engine::AnalyticsParameters parameters;
    };
    // Covers an empty name with no parameters, quotes and backslashes, control characters with and
    // without a short escape (\n against \x01), multi-byte UTF-8, a repeated key and both ends of
    // the 32-bit range.
    const std::vector<Case> cases = {
        {"level_finish",
         {{"level_number", 12}, {"result", std::string("win")}, {"progress", 100}, {"level_random", false}}},
        {"", {}},
        {"quote \" slash \\ nl \n ctl \x01 \x1f", {{"t\tab", std::string("\b\f\r")}, {"ключ", std::string("€🎉")}}},
        {"repeat", {{"a", 1}, {"b", 2}, {"a", 3}}},
        {"extremes", {{"min", INT32_MIN}, {"max", INT32_MAX}, {"yes", true}}},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        engine::AppMetricaSdk::Instance().ReportEvent(c.name, c.parameters);
        Json parameters = Json::object();
        // The reference document is built by assigning through operator[], which overwrites an
        // existing key where it stands: a=1, b=2, a=3 becomes {"a":3,"b":2}. The key is captured
        // as k because C++17 lambdas can't capture a structured binding by name.
        for (const auto& [key, value] : c.parameters)
            std::visit([&, &k = key](const auto& v) { parameters[k] = v; }, value);
        // ordered_json keeps the insertion order, so sdk, call, name and parameters are dumped in
        // the order written here.
        expected.push_back(
            Json({{"sdk", "AppMetrica"}, {"call", "ReportEvent"}, {"name", c.name}, {"parameters", parameters}})
                .dump());
    }
    engine::AppMetricaSdk::Instance().SendEventsBuffer();
    expected.push_back(R"({"sdk":"AppMetrica","call":"SendEventsBuffer"})");
    EXPECT_EQ(Lines(), expected);
}

// A level's end reports and sends during a frame of play.
TEST_F(AnalyticsOutboxFile, ReportingAndSendingAllocateNothingOnceWarm) {
    if (!testsupport::AllocationCounter::Available()) GTEST_SKIP() << testsupport::AllocationCounter::UnavailableReason;
    auto& sdk = engine::AppMetricaSdk::Instance();
    // Warm-up outside the counted scope, so that what the first write sets up is not charged to
    // the calls measured below.
    sdk.SendEventsBuffer();
    const std::string name = "level_finish";
    std::size_t allocations = 0;
    {
        testsupport::AllocationCounter counter;
        // Built while the counter is live, so constructing the parameter list has to be free of
        // allocations too, not just the reporting.
        const engine::AnalyticsParameters parameters = {
            {"level_number", 2}, {"level_count", 2}, {"result", std::string("win")}, {"level_random", false}};
        sdk.ReportEvent(name, parameters);
        sdk.SendEventsBuffer();
        // Copied out so that the expectations run after the counter's scope has ended and gtest's
        // own allocations can't disturb the result.
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    // The warm-up send, the report and the second send make three lines, which proves the counted
    // calls really wrote.
    EXPECT_EQ(Lines().size(), 3u);
}

TEST_F(AnalyticsOutboxFile, UnwritableOutboxIsReportedOnceAndDropsLines) {
    std::filesystem::create_directories(engine::AnalyticsOutbox::FilePath()); // a folder in its place
    engine::LogCapture log;
    engine::AppMetricaSdk::Instance().SendEventsBuffer();
    engine::AppMetricaSdk::Instance().SendEventsBuffer();
    EXPECT_EQ(log.Messages().size(), 1u);
    // The single message must name the file, so that the log tells which output is being dropped.
    EXPECT_EQ(log.Count("analytics-outbox.jsonl"), 1);
}

// Reads in binary so that the comparison sees the exact bytes. A file that can't be opened reads
// as an empty string.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lines are appended without following a link or opening a FIFO; either is reported once.
TEST_F(AnalyticsOutboxFile, APlantedLinkIsNotFollowed) {
    testsupport::TempDir elsewhere;
    const auto victim = elsewhere.Path() / "victim";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the link to it is used.
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, engine::AnalyticsOutbox::FilePath());
    engine::LogCapture log;
    engine::AppMetricaSdk::Instance().ReportEvent("e", {});
    engine::AppMetricaSdk::Instance().ReportEvent("e", {});
    EXPECT_EQ(Slurp(victim), "precious");
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(AnalyticsOutboxFile, AFifoInItsPlaceIsNotWaitedOn) {
    // Opening a FIFO for writing normally blocks until a reader appears, and none ever does here:
    // a blocking open would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo(engine::AnalyticsOutbox::FilePath().c_str(), 0600), 0);
    engine::LogCapture log;
    engine::AppMetricaSdk::Instance().ReportEvent("e", {});
    EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(AnalyticsOutboxFile, IsTheUsersAloneAndRotatesAtItsSizeLimit) {
    const std::string line(1000, 'x');
    // Just enough lines to pass the limit once. Each takes 1001 bytes with its newline, so a limit
    // of 1,000,000, for example, would give 999 + 10 = 1009 lines. A second rotation that replaced
    // the first rotated file would break the byte count below.
    const std::size_t lines = engine::AnalyticsOutbox::MaxFileBytes / (line.size() + 1) + 10;
    for (std::size_t i = 0; i < lines; ++i) engine::AnalyticsOutbox::Append(line);
    const std::filesystem::path file = engine::AnalyticsOutbox::FilePath();
    const std::filesystem::path rotated = file.string() + engine::AnalyticsOutbox::RotatedSuffix;
    ASSERT_TRUE(std::filesystem::exists(rotated));
    EXPECT_LE(std::filesystem::file_size(rotated), engine::AnalyticsOutbox::MaxFileBytes);
    EXPECT_EQ(std::filesystem::file_size(file) + std::filesystem::file_size(rotated), lines * (line.size() + 1))
        << "no line lost in the rotation";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // Masking with 0777 leaves the permission bits; 0600 is read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AnalyticsOutboxFile, IsSyncedWhenTheSdkSends) {
    testsupport::FaultyFileOps ops;
    using Call = testsupport::FaultyFileOps::Call;
    engine::AppMetricaSdk::Instance().SendEventsBuffer();
    EXPECT_EQ(ops.Count(Call::Sync, engine::AnalyticsOutbox::FileName), 1);
}

TEST_F(AnalyticsOutboxFile, AFullDiskIsReportedOnce) {
    testsupport::FaultyFileOps ops;
    // Makes writes to the outbox fail with ENOSPC, whose system text is what the message is
    // searched for at the end.
    ops.Add({testsupport::FaultyFileOps::Call::Write, engine::AnalyticsOutbox::FileName, ENOSPC});
    engine::LogCapture log;
    engine::AnalyticsOutbox::Append("{}");
    engine::AnalyticsOutbox::Append("{}");
    // An ASSERT, because the next line indexes the first message and must not run on an empty
    // list.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_NE(log.Messages()[0].find("No space left on device"), std::string::npos) << log.Messages()[0];
}

} // namespace
