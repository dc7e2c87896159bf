#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"
#include "support/EngineOnlyFixture.h"

namespace {
namespace fs = std::filesystem;
using engine::LogCapture;
using engine::SaveStore;
using testsupport::TempDir;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<fs::path> SetAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("save.json.unreadable-", 0) == 0) out.push_back(e.path());
    return out;
}

TEST(SaveStore, TypedValuesSurviveAReopen) {
    TempDir dir;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    {
        SaveStore s(dir.Str());
        s.SetBool("yes", true);
        s.SetBool("no", false);
        s.SetInt("min", std::numeric_limits<std::int32_t>::min());
        s.SetInt("max", std::numeric_limits<std::int32_t>::max());
        s.SetFloat("tenth", 0.1f);
        s.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        s.SetFloat("negzero", -0.0f);
        s.SetDouble("pi", 3.141592653589793);
        s.SetDouble("huge", 1.0e300);
        s.SetInt("odd \"key\" \\ with\nnewline", 7);
        s.SetInt("", 8);
        s.SetInt("ключ", 9);
        // Values that plain JSON cannot hold must not spoil the rest of the store.
        s.SetFloat("nan", nan);
        s.SetFloat("inf", std::numeric_limits<float>::infinity());
        s.SetDouble("-inf", -std::numeric_limits<double>::infinity());
    }
    LogCapture capture;
    SaveStore s(dir.Str());
    EXPECT_TRUE(capture.Messages().empty()) << capture.Messages()[0];
    EXPECT_EQ(s.GetBool("yes", false), true);
    EXPECT_EQ(s.GetBool("no", true), false);
    EXPECT_EQ(s.GetInt("min", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s.GetInt("max", 0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(s.GetFloat("tenth", 0), 0.1f);
    EXPECT_EQ(s.GetFloat("tiny", 0), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(std::signbit(s.GetFloat("negzero", 1)));
    EXPECT_EQ(s.GetDouble("pi", 0), 3.141592653589793);
    EXPECT_EQ(s.GetDouble("huge", 0), 1.0e300);
    EXPECT_EQ(s.GetInt("odd \"key\" \\ with\nnewline", 0), 7);
    EXPECT_EQ(s.GetInt("", 0), 8);
    EXPECT_EQ(s.GetInt("ключ", 0), 9);
    EXPECT_TRUE(std::isnan(s.GetFloat("nan", 0)));
    EXPECT_EQ(s.GetFloat("inf", 0), std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.GetDouble("-inf", 0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(s.Size(), 15u);
}

TEST(SaveStore, MissingKeysReadAsTheCallersDefault) {
    TempDir dir;
    SaveStore s(dir.Str());
    EXPECT_EQ(s.GetInt("nothing", 42), 42);
    EXPECT_EQ(s.GetBool("nothing", true), true);
    EXPECT_FALSE(s.Has("nothing"));
    EXPECT_FALSE(fs::exists(s.FilePath())) << "reading never creates the file";
}

TEST(SaveStore, DeleteAndDeleteAllPersist) {
    TempDir dir;
    {
        SaveStore s(dir.Str());
        s.SetInt("a", 1);
        s.SetInt("b", 2);
        s.Delete("a");
        s.Delete("never there");
        EXPECT_FALSE(s.Has("a"));
    }
    {
        SaveStore s(dir.Str());
        EXPECT_FALSE(s.Has("a"));
        EXPECT_EQ(s.GetInt("b", 0), 2);
        s.DeleteAll();
        EXPECT_EQ(s.Size(), 0u);
        EXPECT_FALSE(fs::exists(s.FilePath()));
    }
    SaveStore s(dir.Str());
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_EQ(s.GetInt("b", -1), -1);
}

// A batch keeps the file as it was until the outermost batch ends, then writes everything once.
TEST(SaveStore, ABatchWritesOnceWhenItEnds) {
    TempDir dir;
    SaveStore s(dir.Str());
    s.SetInt("before", 1);
    const std::string beforeBatch = ReadFile(s.FilePath());
    {
        SaveStore::Batch outer(s);
        s.SetInt("a", 2);
        {
            SaveStore::Batch inner(s);
            s.SetDouble("b", 0.5);
            s.Delete("before");
        }
        EXPECT_EQ(ReadFile(s.FilePath()), beforeBatch) << "written before the outermost batch ended";
        EXPECT_EQ(s.GetInt("a", 0), 2); // reads see the changes at once
    }
    SaveStore reopened(dir.Str());
    EXPECT_FALSE(reopened.Has("before"));
    EXPECT_EQ(reopened.GetInt("a", 0), 2);
    EXPECT_EQ(reopened.GetDouble("b", 0), 0.5);

    // Emptied inside a batch: the file stays gone.
    {
        SaveStore::Batch batch(reopened);
        reopened.SetInt("c", 3);
        reopened.DeleteAll();
    }
    EXPECT_FALSE(fs::exists(reopened.FilePath()));
    // A batch without changes writes nothing.
    { SaveStore::Batch idle(reopened); }
    EXPECT_FALSE(fs::exists(reopened.FilePath()));
}

TEST(SaveStore, ReadingAsAnotherTypeGivesTheDefaultAndReportsOnce) {
    TempDir dir;
    SaveStore s(dir.Str());
    s.SetInt("level", 3);
    LogCapture capture;
    EXPECT_EQ(s.GetFloat("level", 1.5f), 1.5f);
    EXPECT_EQ(s.GetBool("level", true), true);
    EXPECT_EQ(s.GetDouble("level", 2.0), 2.0);
    EXPECT_EQ(s.GetInt("level", 0), 3) << "the stored value is untouched";
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_NE(capture.Messages()[0].find("\"level\""), std::string::npos);
}

TEST(SaveStore, AKeyThatIsNotUtf8IsRefusedAndTheStoreKeepsWorking) {
    TempDir dir;
    SaveStore s(dir.Str());
    LogCapture capture;
    s.SetInt(std::string("bad\xff\xfe", 5), 1);
    EXPECT_EQ(capture.Messages().size(), 1u);
    s.SetInt("good", 2);
    SaveStore reopened(dir.Str());
    EXPECT_EQ(reopened.GetInt("good", 0), 2);
    EXPECT_EQ(capture.Messages().size(), 1u);
}

struct CorruptCase {
    const char* name;
    const char* content;
    friend void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
};

class SaveStoreCorrupt : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(SaveStoreCorrupt, IsMovedAsideReportedOnceAndNeverOverwritten) {
    TempDir dir;
    const fs::path file = dir.Path() / "save.json";
    const std::string content = GetParam().content;
    WriteFile(file, content);

    LogCapture capture;
    auto s = std::make_unique<SaveStore>(dir.Str());
    EXPECT_EQ(s->Size(), 0u);
    ASSERT_EQ(capture.Messages().size(), 1u);
    const std::vector<fs::path> aside = SetAside(dir.Path());
    ASSERT_EQ(aside.size(), 1u);
    const std::string message = capture.Messages()[0];
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find(aside[0].string()), std::string::npos) << message;
    // The aside name carries the moment: save.json.unreadable-YYYYMMDD-HHMMSS
    const std::string stamp = aside[0].filename().string().substr(std::string("save.json.unreadable-").size());
    EXPECT_EQ(stamp.size(), 15u) << stamp;
    EXPECT_EQ(stamp[8], '-') << stamp;

    s->SetInt("fresh", 1);
    s.reset();
    EXPECT_EQ(ReadFile(aside[0]), content) << "the unreadable file is kept as it was";

    capture.Clear();
    SaveStore again(dir.Str());
    EXPECT_EQ(again.GetInt("fresh", 0), 1);
    EXPECT_TRUE(capture.Messages().empty());
    EXPECT_EQ(SetAside(dir.Path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveStoreCorrupt,
    ::testing::Values(CorruptCase{"Garbage", "\x01\x02 not json at all"}, CorruptCase{"Empty", ""},
                      CorruptCase{"Truncated", "{\"format\":\"kestrun-save-1\",\"values\":{\"a\":{\"i\":"},
                      CorruptCase{"Array", "[1,2,3]"},
                      CorruptCase{"OtherFormat", "{\"format\":\"something-else\",\"values\":{}}"},
                      CorruptCase{"UnknownTypeTag", "{\"format\":\"kestrun-save-1\",\"values\":{\"a\":{\"s\":\"x\"}}}"},
                      CorruptCase{"WrongValueType", "{\"format\":\"kestrun-save-1\",\"values\":{\"a\":{\"i\":true}}}"},
                      CorruptCase{"IntOutOfRange",
                                  "{\"format\":\"kestrun-save-1\",\"values\":{\"a\":{\"i\":99999999999}}}"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SaveStore, TwoCorruptionsInOneSecondKeepBothFiles) {
    TempDir dir;
    const fs::path file = dir.Path() / "save.json";
    LogCapture capture;
    WriteFile(file, "first");
    { SaveStore s(dir.Str()); }
    WriteFile(file, "second");
    { SaveStore s(dir.Str()); }
    std::vector<std::string> contents;
    for (auto& p : SetAside(dir.Path())) contents.push_back(ReadFile(p));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(capture.Messages().size(), 2u);
}

// A writer process saves ever larger values under a few keys and tells the parent through a pipe
// after each save has returned. Killed at random moments, the store it leaves must always parse,
// and each key must hold the last value reported or the one written right after it.
TEST(SaveStore, SurvivesBeingKilledMidWrite) {
    TempDir dir;
    const char* keys[] = {"alpha", "beta", "gamma", "delta"};
    constexpr int kKeys = 4;
    std::int32_t known[kKeys] = {0, 0, 0, 0};
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delayUs(200, 3000);
    int killedMidWrite = 0;

    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SaveStore s(dir.Str());
            std::int32_t next[kKeys];
            for (int k = 0; k < kKeys; ++k) next[k] = s.GetInt(keys[k], 0);
            for (;;) {
                for (int k = 0; k < kKeys; ++k) {
                    s.SetInt(keys[k], ++next[k]);
                    const std::int32_t report[2] = {k, next[k]};
                    if (::write(fds[1], report, sizeof report) != static_cast<ssize_t>(sizeof report)) ::_exit(3);
                }
            }
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own with status " << status;
        std::int32_t report[2];
        while (::read(fds[0], report, sizeof report) == static_cast<ssize_t>(sizeof report)) known[report[0]] = report[1];
        ::close(fds[0]);

        LogCapture capture;
        SaveStore s(dir.Str());
        ASSERT_TRUE(capture.Messages().empty()) << "round " << round << ": " << capture.Messages()[0];
        for (int k = 0; k < kKeys; ++k) {
            const std::int32_t v = s.GetInt(keys[k], 0);
            ASSERT_TRUE(v == known[k] || v == known[k] + 1)
                << "round " << round << " key " << keys[k] << ": stored " << v << ", last reported " << known[k];
            if (v != known[k]) ++killedMidWrite;
            known[k] = v; // the next writer starts from what the store holds
        }
    }
    EXPECT_GT(known[0], 0) << "the writer never got to save anything";
    RecordProperty("killedBetweenRenameAndReport", killedMidWrite);
}

} // namespace
