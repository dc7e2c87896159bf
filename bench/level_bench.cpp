// A whole level 2 simulated headless with the best bot, as `kestrun play --headless` runs it: its
// speed against real time (wall clock), with and without booting the program, and the heap
// allocations its frames make once play is under way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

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

// Heap allocations of every frame from the first second of play up to and including the frame
// that brings the win screen up (the level's end: its analytics and the save). The level's
// start (boot, the road built, the first second) may allocate and is not counted.
// KESTRUN_TRACE_ALLOCATIONS=1 prints the call stack of each counted allocation on stderr.
void LevelTwoAllocations(benchmark::State& state) {
    constexpr long long kFromFrame = 60;
    long long counted = 0, worst = 0, countedFrames = 0, framesWithAny = 0, winFrame = 0;
    for (auto _ : state) {
        auto run = Boot();
        while (run->Frames() < kFromFrame && run->Step()) {
        }
        testsupport::AllocationCounter counter;
        counter.KeepStacks(true);
        std::size_t before = counter.Count();
        while (!run->Over() && run->Frames() < LevelRun::MaxFrames) {
            run->Step();
            const auto made = static_cast<long long>(counter.Count() - before);
            before = counter.Count();
            counted += made;
            worst = std::max(worst, made);
            ++countedFrames;
            if (made) ++framesWithAny;
            if (run->Over()) winFrame += made;
        }
        counter.KeepStacks(false);
        if (!run->Won()) state.SkipWithError("the best bot did not win level 2");
        run.reset();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["allocations_per_run"] = static_cast<double>(counted) / runs;
    state.counters["allocations_per_frame"] = countedFrames
                                                  ? static_cast<double>(counted) / static_cast<double>(countedFrames)
                                                  : 0;
    state.counters["most_in_one_frame"] = static_cast<double>(worst);
    state.counters["frames_with_any"] = static_cast<double>(framesWithAny) / runs;
    state.counters["in_the_win_frame"] = static_cast<double>(winFrame) / runs;
}
BENCHMARK(LevelTwoAllocations)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
} // namespace
