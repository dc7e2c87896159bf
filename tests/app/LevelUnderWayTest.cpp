#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "engine/core/Engine.h"
#include "support/AllocationCounter.h"
#include "support/LevelRun.h"

namespace {
using kestrun_app::Bot;
using testsupport::AllocationCounter;
using testsupport::LevelRun;

// Level 2 with the best bot has it all: tiles laid out and passed, gates, two enemy fights, the
// giant's fight, his death and the shield's shatter, the chest, the win and its analytics and save.
constexpr int kLevel = 2;
// The level's start (the road built, the crowd placed, the first second's first uses) may
// allocate; from here on nothing may.
constexpr long long kFirstSecond = 60;

// Building objects mid-play is what made a running level allocate: the road's tiles, the enemy
// crowds' effects, the shattered giant and shield are all built when the level is drawn. From
// the first second of play to the win screen the scene only loses objects (tiles passed by,
// spent effects); a count that grows means something is being built during play again.
TEST(LevelUnderWay, BuildsNothingFromTheFirstSecondToTheWin) {
    LevelRun run(kLevel, Bot::Mode::Best);
    while (run.Frames() < kFirstSecond && run.Step()) {
    }
    std::size_t fewest = run.Game().GetEngine().ObjectCount();
    while (run.Step()) {
        const std::size_t now = run.Game().GetEngine().ObjectCount();
        ASSERT_LE(now, fewest) << "objects were built at frame " << run.Frames();
        fewest = now;
    }
    EXPECT_TRUE(run.Won()) << "the best bot wins level 2";
}

struct QuietCase {
    const char* name;
    int level;
    Bot::Mode bot;
    bool wins;
    friend void PrintTo(const QuietCase& c, std::ostream* os) { *os << c.name; }
};

class LevelUnderWayQuiet : public ::testing::TestWithParam<QuietCase> {};

// No frame of a running level touches the heap, up to and including the one that brings the
// result screen up. Level 2 with the best bot is the goal; a lost level and a later, longer one
// with other bots keep the other paths honest. A failure names each frame that allocated and
// where each allocation was made.
TEST_P(LevelUnderWayQuiet, AllocatesNothingFromTheFirstSecondToTheResult) {
    if (!AllocationCounter::Available()) GTEST_SKIP() << AllocationCounter::UnavailableReason;
    const QuietCase& c = GetParam();
    struct Frame {
        long long number;
        std::size_t allocations;
        std::size_t firstStack;
    };
    std::vector<Frame> allocating;
    allocating.reserve(LevelRun::MaxFrames);
    LevelRun run(c.level, c.bot);
    while (run.Frames() < kFirstSecond && run.Step()) {
    }
    {
        AllocationCounter probe;
        std::string* volatile text = new std::string(64, 'x');
        delete text;
        ASSERT_GE(probe.Count(), 1u) << "the counter must see allocations, or the check below proves nothing";
    }
    AllocationCounter counter;
    counter.KeepStacks(true);
    std::size_t total = 0;
    while (!run.Over() && run.Frames() < LevelRun::MaxFrames) {
        const std::size_t stacks = counter.StacksKept();
        run.Step();
        if (counter.Count() != total) allocating.push_back({run.Frames(), counter.Count() - total, stacks});
        total = counter.Count();
    }
    counter.KeepStacks(false);
    ASSERT_TRUE(run.Over()) << "the level ends within " << LevelRun::MaxFrames << " frames";
    ASSERT_EQ(run.Won(), c.wins);

    std::string where;
    for (std::size_t i = 0; i < allocating.size() && i < 12; ++i) {
        const Frame& f = allocating[i];
        const std::size_t next = i + 1 < allocating.size() ? allocating[i + 1].firstStack : counter.StacksKept();
        where += "frame " + std::to_string(f.number) + (f.number == run.Frames() ? " (the result frame)" : "") + ": " +
                 std::to_string(f.allocations) + " allocation(s)\n" + counter.Where(f.firstStack, next) + "\n";
    }
    EXPECT_EQ(total, 0u) << total << " allocation(s) in " << allocating.size() << " frame(s) between frame "
                         << kFirstSecond << " and the result at frame " << run.Frames() << ":\n"
                         << where;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelUnderWayQuiet,
                         ::testing::Values(QuietCase{"LevelTwoBestBotToTheWin", kLevel, Bot::Mode::Best, true},
                                           QuietCase{"LevelEightLeftBotToTheLoss", 8, Bot::Mode::Left, false},
                                           QuietCase{"LevelTwelveRightBotToTheWin", 12, Bot::Mode::Right, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });
} // namespace
