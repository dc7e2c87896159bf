// A whole level 2 simulated headless with the best bot, as `kestrun play --headless` runs it: its
// speed against real time (wall clock), with and without booting the program, and the heap
// allocations its frames make once play is under way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "engine/core/Log.h"
#include "support/AllocationCounter.h"
#include "support/LevelRun.h"

namespace {
using kestrun_app::Bot;
using kestrun_app::HeadlessGame;
using testsupport::LevelRun;

constexpr int kLevel = 2;

std::unique_ptr<LevelRun> Boot() {
    engine::Log::SetEnabled(false);
    return std::make_unique<LevelRun>(kLevel, Bot::Mode::Best);
}

// Every frame from the press that starts the level to its win screen.
long long Play(LevelRun& run) {
    while (run.Step()) {
    }
    return run.Frames();
}

void Report(benchmark::State& state, long long frames) {
    const double gameSeconds = static_cast<double>(frames) * HeadlessGame::FrameTime;
    state.counters["game_seconds_per_run"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["frames_per_run"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    // How many seconds of play one second of simulation covers (wall time, as UseRealTime times).
    state.counters["times_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

// The level's play alone: the boot before it and the teardown after it are not timed.
void LevelTwoBestBot(benchmark::State& state) {
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = Boot();
        state.ResumeTiming();
        frames += Play(*run);
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    Report(state, frames);
}
BENCHMARK(LevelTwoBestBot)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The same run as one `play --headless --levels 1` makes: boot, the level, the save at the end.
void LevelTwoBestBotWithBoot(benchmark::State& state) {
    long long frames = 0;
    for (auto _ : state) {
        auto run = Boot();
        frames += Play(*run);
        run.reset();
    }
    Report(state, frames);
}
BENCHMARK(LevelTwoBestBotWithBoot)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Heap allocations of the frames from the first second of play up to and including the one that
// brings the result screen up (the level's end: its analytics and the save). The level's start
// (boot, the road built, the first second) may allocate and is not counted.
struct Allocations {
    long long total = 0, worst = 0, frames = 0, framesWithAny = 0, lastFrame = 0;
    bool won = false;
    bool counting = false;
};

Allocations CountAllocations(int level, Bot::Mode mode) {
    constexpr long long kFromFrame = 60;
    engine::Log::SetEnabled(false);
    LevelRun run(level, mode);
    while (run.Frames() < kFromFrame && run.Step()) {
    }
    Allocations a;
    testsupport::AllocationCounter counter;
    {
        // The counter must see allocations, or its zeros prove nothing.
        std::string* volatile probe = new std::string(64, 'x');
        delete probe;
        a.counting = counter.Count() > 0;
    }
    // Frames that allocated: number, count and first kept stack, named after the run.
    struct Frame {
        long long number, made;
        std::size_t firstStack;
    };
    std::vector<Frame> allocating;
    allocating.reserve(LevelRun::MaxFrames);
    counter.KeepStacks(true);
    std::size_t before = counter.Count();
    while (!run.Over() && run.Frames() < LevelRun::MaxFrames) {
        const std::size_t stacks = counter.StacksKept();
        run.Step();
        const auto made = static_cast<long long>(counter.Count() - before);
        before = counter.Count();
        if (made) allocating.push_back({run.Frames(), made, stacks});
        a.total += made;
        a.worst = std::max(a.worst, made);
        ++a.frames;
        if (made) ++a.framesWithAny;
        a.lastFrame = made;
    }
    counter.KeepStacks(false);
    a.won = run.Won();
    if (std::getenv("KESTRUN_TRACE_ALLOCATIONS"))
        for (std::size_t i = 0; i < allocating.size(); ++i) {
            const std::size_t next = i + 1 < allocating.size() ? allocating[i + 1].firstStack : counter.StacksKept();
            std::fprintf(stderr, "level %d, frame %lld: %lld allocation(s)\n%s", level, allocating[i].number,
                         allocating[i].made, counter.Where(allocating[i].firstStack, next).c_str());
        }
    return a;
}

void ReportAllocations(benchmark::State& state, const Allocations& a) {
    if (!a.counting) state.SkipWithError(testsupport::AllocationCounter::UnavailableReason);
    state.counters["allocations_per_run"] = static_cast<double>(a.total);
    state.counters["allocations_per_frame"] = a.frames ? static_cast<double>(a.total) / static_cast<double>(a.frames)
                                                       : 0.0;
    state.counters["most_in_one_frame"] = static_cast<double>(a.worst);
    state.counters["frames_with_any"] = static_cast<double>(a.framesWithAny);
    state.counters["in_the_result_frame"] = static_cast<double>(a.lastFrame);
}

// Level 2 with the best bot, to its win screen (the goal: 0 in every counter).
// KESTRUN_TRACE_ALLOCATIONS=1 names each frame that allocated and where, on stderr (with file and
// line in a build with debug information, such as the ci preset's).
void LevelTwoAllocations(benchmark::State& state) {
    Allocations a;
    for (auto _ : state) a = CountAllocations(kLevel, Bot::Mode::Best);
    if (!a.won) state.SkipWithError("the best bot did not win level 2");
    ReportAllocations(state, a);
    state.counters["in_the_win_frame"] = static_cast<double>(a.lastFrame);
}
BENCHMARK(LevelTwoAllocations)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Other levels (enemy fights, multiply gates, the giant) with each bot, to the result screen.
void LevelAllocations(benchmark::State& state) {
    const auto mode = static_cast<Bot::Mode>(state.range(1));
    Allocations a;
    for (auto _ : state) a = CountAllocations(static_cast<int>(state.range(0)), mode);
    ReportAllocations(state, a);
    state.counters["won"] = a.won ? 1.0 : 0.0;
}
BENCHMARK(LevelAllocations)
    ->ArgNames({"level", "bot"})
    ->ArgsProduct({{1, 3, 5, 8, 12, 20},
                   {static_cast<int>(Bot::Mode::Best), static_cast<int>(Bot::Mode::Left),
                    static_cast<int>(Bot::Mode::Right), static_cast<int>(Bot::Mode::Idle)}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
} // namespace
