// Frame time of the renderer at 720x1280 offscreen with 200, 1,000, 3,000 and 5,000 units (1,000 also without their
// shadows), the game's own frames (level 2 played by the bot), and the time from process start to the first presented
// frame. The counters say how many far figures were drawn as pictures and how many pictures a frame baked on average.
//   taskset -c 2,3 ./build/release/render_bench
// BM_RenderCrowd frames the crowds as the game does (its camera settings, crowds of its largest size
// in its formation on its road); BM_RenderCrowdNear is the close look the figures used to come from,
// a camera some 21 units from the first crowd, where every unit is drawn in full and large.
// --render_bench_shots=DIR writes the first frame of every crowd case to DIR as a PNG.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <epoxy/gl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "app/OffscreenView.h"
#include "content/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/UserCrowdController.h"
#include "support/RenderDemo.h"

extern char** environ;

namespace {

/// Where --render_bench_shots asks the first frames to go; empty: nowhere.
std::string shotsDir;
/// The shots already written: a case runs several times as the benchmark settles on an iteration
/// count, and one picture of it is enough.
std::set<std::string> shotsTaken;

struct Offscreen {
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;

    explicit Offscreen(int width, int height, bool gles) {
        engine::WindowOptions options;
        options.width = width;
        options.height = height;
        options.gles = gles;
        options.offscreen = true;
        options.hidden = true;
        std::string error;
        window = engine::Window::Create(options, &error);
        if (window) renderer = engine::Renderer::Create(gles, &error);
        if (!renderer) std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    }
    ~Offscreen() {
        renderer.reset();
        window.reset();
        engine->Shutdown();
        engine.reset();
        engine::Statics::ResetAll();
    }
};

/// `pipelined`: frame N+1 is prepared while frame N rasterises, with at most one frame in flight
/// (a fence per frame), as the game loop runs; otherwise every frame is waited for (latency).
/// The CPU column is the whole process's, the driver's rasteriser threads included.
void RenderCrowd(benchmark::State& state, bool pipelined, bool near) {
    const int units = static_cast<int>(state.range(0));
    const bool gles = state.range(1) != 0;
    const bool shadows = state.range(2) != 0;
    Offscreen gl(720, 1280, gles);
    if (!gl.renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    auto demo = near ? testsupport::BuildRenderDemo(units, 200, shadows)
                     : testsupport::BuildGameViewDemo(units, shadows);
    const std::string name = std::string(near ? "near" : "game") + "_" + std::to_string(units) +
                             (gles ? "_gles" : "_gl") + (shadows ? "" : "_noshadows");
    if (!shotsDir.empty() && shotsTaken.insert(name).second) {
        testsupport::AnimateRenderDemo(demo, 0.25f);
        gl.renderer->RenderScene(720, 1280);
        std::string error;
        if (!gl.renderer->Capture(720, 1280).WritePng(shotsDir + "/" + name + ".png", &error))
            std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    }
    float t = 0;
    GLsync previous = nullptr;
    double baked = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        testsupport::AnimateRenderDemo(demo, t);
        gl.renderer->RenderScene(720, 1280);
        baked += gl.renderer->Stats().impostorsBaked;
        gl.window->Swap();
        if (!pipelined) {
            glFinish();
            continue;
        }
        GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        if (previous) {
            glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000000000));
            glDeleteSync(previous);
        }
        previous = fence;
    }
    if (previous) {
        glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000000000));
        glDeleteSync(previous);
    }
    const auto& stats = gl.renderer->Stats();
    state.counters["draws"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["shadows"] = stats.shadows;
    state.counters["pictures"] = stats.impostors;
    state.counters["baked_per_frame"] = baked /
                                        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RenderCrowd(benchmark::State& state) { RenderCrowd(state, false, false); }
void BM_RenderCrowdPipelined(benchmark::State& state) { RenderCrowd(state, true, false); }
void BM_RenderCrowdNear(benchmark::State& state) { RenderCrowd(state, false, true); }
void BM_RenderCrowdNearPipelined(benchmark::State& state) { RenderCrowd(state, true, true); }

void CrowdCases(benchmark::internal::Benchmark* b, std::vector<std::int64_t> units) {
    b->ArgsProduct({std::move(units), {0, 1}, {1}})
        ->Args({1000, 0, 0})
        ->Args({1000, 1, 0})
        ->ArgNames({"units", "gles", "shadows"})
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->MinTime(2.0);
}
/// Latency: with an empty road too.
void Waited(benchmark::internal::Benchmark* b) { CrowdCases(b, {0, 200, 1000, 3000, 5000}); }
void Pipelined(benchmark::internal::Benchmark* b) { CrowdCases(b, {200, 1000, 3000, 5000}); }
BENCHMARK(BM_RenderCrowd)->Apply(Waited);
BENCHMARK(BM_RenderCrowdPipelined)->Apply(Pipelined);
BENCHMARK(BM_RenderCrowdNear)->Apply(Waited);
BENCHMARK(BM_RenderCrowdNearPipelined)->Apply(Pipelined);

/// A fixed number of waited frames, for counting the work a frame takes rather than timing it:
/// scripts/frame-work.sh runs two lengths under callgrind and reports the difference per frame,
/// which does not move with the load of a shared machine.
void BM_RenderCrowdFrames(benchmark::State& state) { RenderCrowd(state, false, false); }
void Frames(benchmark::internal::Benchmark* b, benchmark::IterationCount frames) {
    b->ArgsProduct({{0, 1000, 3000}, {0}, {1}})
        ->ArgNames({"units", "gles", "shadows"})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(frames);
}
BENCHMARK(BM_RenderCrowdFrames)->Apply([](benchmark::internal::Benchmark* b) { Frames(b, 5); });
BENCHMARK(BM_RenderCrowdFrames)->Apply([](benchmark::internal::Benchmark* b) { Frames(b, 25); });

/// The first 20 seconds of level 2 as the best bot plays it, scene and canvases drawn every frame,
/// as `kestrun screenshot --level 2` renders them; `full`: the player's crowd is filled to its
/// largest at the start. Only the drawing is timed (to the finished frame); the slowest frame
/// leaves out the first second, where the driver compiles its shader variants.
void BM_RenderGame(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    std::string error;
    auto view = kestrun_app::OffscreenView::Create(720, 1280, state.range(1) != 0, &error);
    if (!view) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int level = 2;
    auto game = std::make_unique<kestrun_app::HeadlessGame>(std::string(), &level);
    kestrun_app::Bot bot(kestrun_app::Bot::Mode::Best);
    game->Frame();
    bot.Tap();
    if (state.range(0) != 0) Kestrun::Content::GameScene::Current().playerCrowd->crowd->AddUnits(1000);
    double slowest = 0, instances = 0;
    long long frame = 0;
    for (auto _ : state) {
        bot.Steer();
        game->Frame();
        const auto start = std::chrono::steady_clock::now();
        view->Draw();
        glFinish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (++frame > 60) slowest = std::max(slowest, seconds);
        instances += view->GetRenderer().Stats().instances;
    }
    bot.Release();
    game.reset();
    view.reset();
    engine::Statics::ResetAll();
    state.counters["slowest_ms"] = slowest * 1000.0;
    state.counters["instances"] = instances / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RenderGame)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"full", "gles"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1200);

/// The child: open the window, make the renderer, draw and present one frame, tell the parent.
[[noreturn]] void FirstFrameChild(int fd) {
    {
        engine::Engine engine;
        engine::WindowOptions options;
        options.offscreen = std::getenv("DISPLAY") == nullptr;
        std::string error;
        auto window = engine::Window::Create(options, &error);
        auto renderer = window ? engine::Renderer::Create(false, &error) : nullptr;
        if (renderer) {
            testsupport::BuildRenderDemo(40);
            const auto size = window->DrawableSize();
            renderer->RenderScene(size.x, size.y);
            window->Swap();
            glFinish();
            const char ok = 1;
            if (write(fd, &ok, 1) != 1) _exit(2);
        }
    }
    _exit(0);
}

void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        char self[] = "/proc/self/exe";
        char flag[] = "--first-frame-child";
        std::string fdArg = fd;
        char* argv[] = {self, flag, fdArg.data(), nullptr};
        pid_t pid = 0;
        const auto start = std::chrono::steady_clock::now();
        if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("spawn failed");
            return;
        }
        close(fds[1]);
        char byte = 0;
        const bool presented = read(fds[0], &byte, 1) == 1;
        const auto end = std::chrono::steady_clock::now();
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!presented) {
            state.SkipWithError("the child presented no frame");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--first-frame-child") == 0) FirstFrameChild(std::atoi(argv[2]));
    constexpr std::string_view shots = "--render_bench_shots=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, shots.size()) == shots)
            shotsDir = std::string(arg.substr(shots.size()));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
