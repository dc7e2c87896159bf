// A whole level simulated headless with the best bot, as `kestrun play --headless` runs it.
#include <benchmark/benchmark.h>

#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/core/Log.h"
#include "game/flow/GameController.h"
#include "game/flow/GameOverState.h"

namespace {
using namespace Kestrun::Scripts::Systems;

void LevelTwoBestBot(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    double gameSeconds = 0;
    long long frames = 0;
    for (auto _ : state) {
        const int level = 2;
        kestrun_app::HeadlessGame game({}, &level);
        kestrun_app::Bot bot(kestrun_app::Bot::Mode::Best);
        game.Frame();
        bot.Tap();
        auto* controller = Kestrun::Content::GameScene::Current().gameController;
        long long n = 0;
        while (n < 36000 && !dynamic_cast<Gameplay::GameOverState*>(controller->CurrentState().get())) {
            bot.Steer();
            game.Frame();
            ++n;
        }
        frames += n;
        gameSeconds += static_cast<double>(n) * kestrun_app::HeadlessGame::FrameTime;
    }
    state.counters["game_seconds_per_run"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["frames_per_run"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    // How many seconds of play one second of simulation covers.
    state.counters["times_real_time"] =
        benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(LevelTwoBestBot)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
