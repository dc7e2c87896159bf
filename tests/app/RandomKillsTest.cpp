#include "engine/save/SaveStore.h"
#include "support/ChildProcess.h"
#include "support/HeadlessFixture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

namespace {
using testsupport::ChildProcess;

// Headless play on one data folder, killed (SIGKILL) at random moments again and again: start-up,
// mid-level, the win, the coins' flight, the menu. After every kill the store must hold every
// reported win's coins, once, with the level counter one past the last win; a win the kill cut off
// before its line was printed may be in it too, but then whole and once.
// KESTRUN_KILL_ROUNDS sets the number of kills (scripts/kill-test.sh runs 1,000).
TEST(RandomKills, EveryReportedWinsCoinsAreInTheStore) {
    int rounds = 200;
    if (const char* r = std::getenv("KESTRUN_KILL_ROUNDS")) rounds = std::max(1, std::atoi(r));
    testsupport::TempDir data, tmp;
    std::mt19937 rng(20261225);
    // The kill window follows the build's pace (an optimised build starts and wins level 1 in
    // about 70 ms, one under the sanitizers in about 500 ms): three first levels' time, within
    // bounds that keep 200 rounds near a minute.
    int firstLineMs = 0;
    std::uniform_int_distribution<int> delayMs(0, 250);

    int nextLevel = 1, unreported = 0;
    double coins = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        {
            ChildProcess p({KESTRUN_BINARY, "play", "--headless", "--levels", "100000", "--data-dir", data.Str()},
                           {{"TMPDIR", tmp.Str()}});
            const auto start = std::chrono::steady_clock::now();
            // The first round measures the pace: it is killed right after its first line.
            const auto deadline = start + std::chrono::milliseconds(round == 0 ? 60000 : delayMs(rng));
            std::string text;
            for (std::string line;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0 || !p.ReadLine(line, static_cast<int>(left.count()))) break;
                text += line + "\n";
                if (round == 0) {
                    firstLineMs = static_cast<int>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                            .count());
                    delayMs = std::uniform_int_distribution<int>(0, std::clamp(3 * firstLineMs, 250, 400));
                    break;
                }
            }
            p.Signal(SIGKILL);
            ASSERT_EQ(p.ExitCode(), 128 + SIGKILL) << p.Err();
            text += p.Out(); // lines already written when the kill came count as reported
            std::istringstream lines(text);
            for (std::string l; std::getline(lines, l);) {
                const auto j = nlohmann::json::parse(l, nullptr, false);
                ASSERT_FALSE(j.is_discarded()) << "a torn line: " << l;
                ASSERT_EQ(j["level"], nextLevel);
                if (j["result"] == "win") {
                    coins += j["coins"].get<int>();
                    ++nextLevel;
                }
            }
        }
        engine::SaveStore store(data.Str());
        ASSERT_EQ(store.GetStatus(), engine::SaveStore::Status::Ready);
        const int level = store.GetInt("crntlvl", 1);
        const double held = store.GetFloat("crncybsDefault", 0) + store.GetInt("pndngrwrd", 0);
        if (level == nextLevel + 1) {
            // Won and stored, killed before the line: its coins are whole and there once.
            const double extra = held - coins;
            ASSERT_GT(extra, 0);
            ASSERT_EQ(std::fmod(extra, 10.0), 0.0) << "ten coins a survivor";
            coins += extra;
            ++nextLevel;
            ++unreported;
        }
        ASSERT_EQ(level, nextLevel);
        ASSERT_EQ(held, coins) << "every reported win's coins, once";
    }
    // A run that ends normally pays what the kills left pending, and the balance is all of it.
    ChildProcess last({KESTRUN_BINARY, "play", "--headless", "--levels", "1", "--data-dir", data.Str()},
                      {{"TMPDIR", tmp.Str()}});
    ASSERT_EQ(last.ExitCode(), 0) << last.Err();
    const auto line = nlohmann::json::parse(last.Out().substr(0, last.Out().find('\n')));
    if (line["result"] == "win") coins += line["coins"].get<int>();
    engine::SaveStore store(data.Str());
    EXPECT_FALSE(store.Has("pndngrwrd"));
    EXPECT_EQ(store.GetFloat("crncybsDefault", 0), coins);
    EXPECT_GT(nextLevel, 1) << "no level was ever won";
    RecordProperty("levelsWon", nextLevel - 1);
    RecordProperty("firstLineMs", firstLineMs);
    RecordProperty("winsCutOffBeforeTheirLine", unreported);
}

} // namespace
