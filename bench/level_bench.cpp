// A whole level 2 simulated headless with the best bot, as `kestrun play --headless` runs it: its
// speed against real time (wall clock), with and without booting the program, and the heap
// allocations its frames make once play is under way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "CountingAllocator.h"
#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/core/Log.h"
#include "game/flow/GameController.h"
#include "game/flow/GameOverState.h"

namespace {
using namespace Kestrun::Scripts::Systems;
using kestrun_app::Bot;
using kestrun_app::HeadlessGame;

constexpr int kLevel = 2;
constexpr long long kMaxFrames = 36000;

std::unique_ptr<HeadlessGame> Boot() {
    engine::Log::SetEnabled(false);
    return std::make_unique<HeadlessGame>(std::string(), &kLevel);
}

bool Over() {
    auto* controller = Kestrun::Content::GameScene::Current().gameController;
    return dynamic_cast<Gameplay::GameOverState*>(controller->CurrentState().get()) != nullptr;
}

// From the menu's first frame and the press that starts the level to its win screen; `frame` is
// told each frame's number and its allocations.
template <class F>
long long Play(HeadlessGame& game, F&& frame) {
    Bot bot(Bot::Mode::Best);
    game.Frame();
    bot.Tap();
    long long n = 0;
    while (n < kMaxFrames && !Over()) {
        const long long before = benchsupport::allocations;
        bot.Steer();
        game.Frame();
        ++n;
        frame(n, benchsupport::allocations - before);
    }
    return n;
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
        auto game = Boot();
        state.ResumeTiming();
        frames += Play(*game, [](long long, long long) {});
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    Report(state, frames);
}
BENCHMARK(LevelTwoBestBot)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The same run as one `play --headless --levels 1` makes: boot, the level, the save at the end.
void LevelTwoBestBotWithBoot(benchmark::State& state) {
    long long frames = 0;
    for (auto _ : state) {
        auto game = Boot();
        frames += Play(*game, [](long long, long long) {});
        game.reset();
    }
    Report(state, frames);
}
BENCHMARK(LevelTwoBestBotWithBoot)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Heap allocations of every frame from the first second of play to the win screen. The frame
// that brings the win screen up (the level's end: its analytics and the save) is counted apart.
void LevelTwoAllocations(benchmark::State& state) {
    constexpr long long kFromFrame = 60;
    long long counted = 0, worst = 0, countedFrames = 0, framesWithAny = 0, winFrame = 0;
    for (auto _ : state) {
        auto game = Boot();
        long long last = 0;
        Play(*game, [&](long long n, long long made) {
            benchsupport::tracing = n >= kFromFrame;
            if (n <= kFromFrame) return;
            benchsupport::TraceMark(Over() ? "-- win frame\n" : "-- frame\n");
            if (Over()) {
                winFrame += made;
                return;
            }
            counted += made;
            worst = std::max(worst, made);
            ++countedFrames;
            if (made) ++framesWithAny;
            last = n;
        });
        benchmark::DoNotOptimize(last);
        benchsupport::tracing = false;
        game.reset();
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
