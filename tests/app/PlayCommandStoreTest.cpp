/*
 * Checks how playing copes with a save store that is unusable, already in use or on a full disk.
 * Child processes show what a user would see: exit code, stderr and the JSON lines on stdout. The
 * full disk case runs inside the test process instead, since the injected write fault and the log
 * capture live there. A store object held open by the test is what makes a folder count as in use.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/HeadlessGame.h"
#include "app/PlayCommand.h"
#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"
#include "support/ChildProcess.h"
#include "support/FaultyFileOps.h"
#include "support/HeadlessFixture.h"

namespace {
namespace fs = std::filesystem;
using testsupport::ChildProcess;
using testsupport::TempDir;

std::vector<std::string> PlayArgs(const std::vector<std::string>& extra) {
    std::vector<std::string> args{KESTRUN_BINARY, "play", "--headless"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Each search starts one character after the last hit, so overlapping hits count too. With a
// newline as the text it counts lines.
int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Lists entries of tmp whose names start with the scratch prefix. An empty result after a run
// means no scratch store was left behind.
std::vector<fs::path> Scratch(const fs::path& tmp) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(tmp))
        if (e.path().filename().string().rfind(kestrun_app::HeadlessGame::ScratchPrefix, 0) == 0)
            out.push_back(e.path());
    return out;
}

// Each case plants a broken store below root and names the outcome. stderrSays is a fragment that
// must occur exactly once.
struct StoreCase {
    const char* name;
    std::function<std::string(const fs::path& root)> plant; // returns the --data-dir
    int exitCode;
    const char* stderrSays;
    int lines; // JSON lines on stdout
};

class PlayCommandStoreProblem : public ::testing::TestWithParam<StoreCase> {};

// What goes wrong with the store is said once on stderr even with the log off, and a command
// whose store cannot be read or written does not exit 0.
TEST_P(PlayCommandStoreProblem, ProblemsAreSaidOnceOnStderrAndSetTheExitStatus) {
    const StoreCase& c = GetParam();
    TempDir root, tmp;
    const std::string data = c.plant(root.Path());
    ChildProcess p(PlayArgs({"--levels", "1", "--data-dir", data}), {{"TMPDIR", tmp.Str()}});
    EXPECT_EQ(p.ExitCode(), c.exitCode) << p.Err();
    EXPECT_EQ(Occurrences(p.Err(), c.stderrSays), 1) << p.Err();
    EXPECT_EQ(Occurrences(p.Out(), "\n"), c.lines) << p.Out();
}

// A store that cannot be used gives exit code 1 and no JSON line. A corrupt one is moved aside
// instead, so the level is played and the command exits 0.
INSTANTIATE_TEST_SUITE_P(Cases, PlayCommandStoreProblem,
                         ::testing::Values(StoreCase{"DataFolderIsAFile",
                                                     [](const fs::path& r) {
                                                         // The temporary stream closes at the end of the
                                                         // statement, so the file is complete before the
                                                         // child starts.
                                                         std::ofstream(r / "file") << "x";
                                                         return (r / "file").string();
                                                     },
                                                     1, "is not a folder); playing on without saving", 0},
                                           StoreCase{"StoreIsAFolder",
                                                     [](const fs::path& r) {
                                                         fs::create_directories(r / "d" / "save.json");
                                                         return (r / "d").string();
                                                     },
                                                     1, "cannot be read (it is a folder)", 0},
                                           StoreCase{"StoreIsCorrupt",
                                                     [](const fs::path& r) {
                                                         fs::create_directories(r / "d");
                                                         std::ofstream(r / "d" / "save.json")
                                                             << "{\"format\":5,\"values\":{}}";
                                                         return (r / "d").string();
                                                     },
                                                     0, "moved it to", 1}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A second kestrun on a folder in use plays headless on a scratch store, says so, and leaves the
// folder's store alone.
TEST(PlayCommandStore, HeadlessPlayOnAFolderInUseTakesAScratchStoreWithANotice) {
    TempDir data, tmp;
    auto holder = std::make_unique<engine::SaveStore>(data.Str());
    // 57 is a marker: the child must neither start from it nor overwrite it.
    holder->SetInt("crntlvl", 57);
    ChildProcess p(PlayArgs({"--levels", "1", "--data-dir", data.Str()}), {{"TMPDIR", tmp.Str()}});
    EXPECT_EQ(p.ExitCode(), 0) << p.Err();
    EXPECT_EQ(Occurrences(p.Err(), "in use by another kestrun; playing on a scratch store"), 1) << p.Err();
    const auto line = nlohmann::json::parse(p.Out().substr(0, p.Out().find('\n')));
    EXPECT_EQ(line["level"], 1) << "a scratch store of its own";
    // Lets go of the folder before the next line opens it again in this process.
    holder.reset();
    EXPECT_EQ(engine::SaveStore(data.Str()).GetInt("crntlvl", 0), 57);
    EXPECT_TRUE(Scratch(tmp.Path()).empty());
}

// A second window on a folder in use says so and ends before it opens anything.
TEST(PlayCommandStore, ASecondWindowOnAFolderInUseSaysSoAndExits) {
    TempDir data;
    engine::SaveStore holder(data.Str());
    // Without a verb the program goes for its window. The offscreen video driver spares it a real
    // display, so the refusal on stderr is about the folder.
    ChildProcess p({KESTRUN_BINARY, "--data-dir", data.Str()},
                   {{"DISPLAY", ":none"}, {"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_EQ(p.ExitCode(), 1) << p.Err();
    EXPECT_EQ(Occurrences(p.Err(), "is in use by another kestrun; close it first"), 1) << p.Err();
}

// A full disk: the game goes on and prints its lines, the failure is said once with its reason,
// and the command does not exit 0.
TEST(PlayCommandStore, HeadlessPlayOntoAFullDiskSaysSoOnceAndFails) {
    TempDir data;
    testsupport::FaultyFileOps ops;
    // The fault aims at the temporary file that a save is written to first, so save.json itself is
    // not put in place; the last check relies on this.
    ops.Add({testsupport::FaultyFileOps::Call::Write, "save.json.tmp-", ENOSPC});
    engine::LogCapture log;
    auto cl = kestrun_app::CommandLine::Parse({"play", "--headless", "--levels", "2", "--data-dir", data.Str()});
    std::ostringstream out, err;
    EXPECT_EQ(kestrun_app::RunPlayCommand(cl, out, err), 1);
    EXPECT_EQ(Occurrences(out.str(), "\"result\":\"win\",\"survivors\""), 2) << out.str();
    // Two levels are played, yet the reason is logged once: later failed saves must not repeat it.
    EXPECT_EQ(log.Count("No space left on device"), 1);
    EXPECT_FALSE(fs::exists(data.Path() / "save.json"));
}

} // namespace
