/*
 * Runs the game binary as a child process, stops it with signals during headless play, and checks
 * the exit status, the printed JSON lines, the save store and the temp folder. Each interrupted
 * run is first read until one line arrives, so the signal finds play under way. TMPDIR points at a
 * folder owned by the test, so leftover scratch folders can be counted there without seeing those
 * of other programs.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/HeadlessGame.h"
#include "engine/save/SaveStore.h"
#include "support/ChildProcess.h"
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

// Looking for the prefix backwards from position 0 can only match at the very start, so entries
// that merely contain it are not counted.
std::vector<fs::path> Scratch(const fs::path& tmp) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(tmp))
        if (e.path().filename().string().rfind(kestrun_app::HeadlessGame::ScratchPrefix, 0) == 0)
            out.push_back(e.path());
    return out;
}

struct SignalCase {
    const char* name;
    int signal;
};

class QuitSignal : public ::testing::TestWithParam<SignalCase> {};

// Closing the terminal ends headless play as SIGINT and SIGTERM do: the run stops, says so in its
// status, keeps every reported win's coins, and removes its scratch folder.
TEST_P(QuitSignal, EndsHeadlessPlayTidilyWithEveryReportedCoinKept) {
    TempDir data, tmp;
    int coins = 0, wins = 0;
    {
        // So many levels are asked for that the run does not end by itself before the signal, and
        // the exit status is the signal's.
        ChildProcess p(PlayArgs({"--levels", "100000", "--data-dir", data.Str()}), {{"TMPDIR", tmp.Str()}});
        std::string line;
        ASSERT_TRUE(p.ReadLine(line, 20000));
        p.Signal(GetParam().signal);
        EXPECT_EQ(p.ExitCode(), 128 + GetParam().signal) << p.Err();
        // ReadLine took the first line out of the output, so it is put back in front; without it
        // the first level's coins would be missing from the sum.
        std::istringstream rest(line + "\n" + p.Out());
        for (std::string l; std::getline(rest, l);) {
            const auto j = nlohmann::json::parse(l);
            if (j["result"] == "win") {
                coins += j["coins"].get<int>();
                ++wins;
            }
        }
    }
    engine::SaveStore store(data.Str());
    const int level = store.GetInt("crntlvl", 1);
    // A win's coins may still be pending when the run stops, so the balance alone could fall short
    // of what was reported.
    const float held = store.GetFloat("crncybsDefault", 0) + static_cast<float>(store.GetInt("pndngrwrd", 0));
    // The counter starts at 1 and rises by one per win: three reported wins leave 4, or 5 when a
    // fourth was stored but its line not printed.
    ASSERT_TRUE(level == 1 + wins || level == 2 + wins) << level << " after " << wins << " reported wins";
    if (level == 1 + wins)
        EXPECT_EQ(held, static_cast<float>(coins));
    else
        EXPECT_GT(held, static_cast<float>(coins)) << "the win cut short is kept too";

    // A scratch run ends the same way and takes its folder with it.
    ChildProcess scratch(PlayArgs({"--level", "3", "--levels", "100000"}), {{"TMPDIR", tmp.Str()}});
    std::string line;
    ASSERT_TRUE(scratch.ReadLine(line, 20000));
    // Seeing one folder while the child lives gives the later emptiness check its meaning, and
    // shows the run with its own data folder left none here.
    ASSERT_EQ(Scratch(tmp.Path()).size(), 1u);
    scratch.Signal(GetParam().signal);
    EXPECT_EQ(scratch.ExitCode(), 128 + GetParam().signal);
    EXPECT_TRUE(Scratch(tmp.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitSignal,
                         ::testing::Values(SignalCase{"Hangup", SIGHUP}, SignalCase{"Terminate", SIGTERM},
                                           SignalCase{"Interrupt", SIGINT}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A killed scratch run cannot tidy up; the next run removes what it left.
TEST(QuitSignals, AKilledScratchRunsFolderIsRemovedByTheNextRun) {
    TempDir tmp;
    {
        ChildProcess p(PlayArgs({"--level", "3", "--levels", "100000"}), {{"TMPDIR", tmp.Str()}});
        std::string line;
        ASSERT_TRUE(p.ReadLine(line, 20000));
        p.Signal(SIGKILL);
        // The killed process must be gone before its folder is counted and the next run starts.
        p.Wait();
    }
    ASSERT_EQ(Scratch(tmp.Path()).size(), 1u);
    ChildProcess next(PlayArgs({"--level", "1", "--levels", "1"}), {{"TMPDIR", tmp.Str()}});
    EXPECT_EQ(next.ExitCode(), 0) << next.Err();
    // ExitCode has waited for the end, so this covers the next run's own folder as well as the
    // killed one's.
    EXPECT_TRUE(Scratch(tmp.Path()).empty());
}

} // namespace
