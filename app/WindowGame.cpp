#include "app/WindowGame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <filesystem>
#include <thread>

#include <SDL.h>

#include "app/CommandLine.h"
#include "app/FramePacer.h"
#include "app/HeadlessGame.h"
#include "app/Journal.h"
#include "app/QuitSignals.h"
#include "content/GameScene.h"
#include "content/GameSounds.h"
#include "content/Program.h"
#include "game/presentation/Button.h"
#include "game/presentation/UIGameplayManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/debug/DebugConsoleOverlay.h"
#include "engine/debug/DebugOverlaysUi.h"
#include "engine/debug/FrameRateCounter.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/DesktopPlatformDevice.h"
#include "engine/platform/InputState.h"
#include "engine/platform/PlatformDevice.h"
#include "engine/platform/SdlAudioDevice.h"
#include "engine/platform/SdlInputSource.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/UIBatch.h"
#include "engine/render/UIPainter.h"
#include "engine/render/Window.h"
#include "engine/resources/LiveSettings.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/GameController.h"
#include "game/flow/GameplayState.h"

namespace kestrun_app {
namespace {

// Phones give a few seconds to save when the app goes to the background; the notice must be
// delivered from the event filter, before the OS may stop the process.
int LifecycleFilter(void*, SDL_Event* e) {
    switch (e->type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_TERMINATING:
        if (engine::Engine* engine = engine::Engine::TryCurrent()) engine->SendApplicationPause(true);
        return 0;
    case SDL_APP_DIDENTERFOREGROUND:
        if (engine::Engine* engine = engine::Engine::TryCurrent()) engine->SendApplicationPause(false);
        return 0;
    default: return 1;
    }
}

void UpdateLiveSettings(engine::LiveSettings& live) {
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    for (const auto& outcome : live.Tick(now))
        engine::DebugOverlaysUi::ShowNotice(outcome.Notice(), outcome.state == engine::LiveSettings::Outcome::State::Refused);
    if (!live.HasPending()) return;
    // Road and crowd settings wait until no level is running, so a level keeps the tuning it
    // started with.
    auto* controller = Kestrun::Content::GameScene::Current().gameController;
    const bool playing = controller && dynamic_cast<Kestrun::Scripts::Systems::Gameplay::GameplayState*>(
                                           controller->CurrentState().get());
    if (!playing && live.ApplyPending() > 0)
        engine::DebugOverlaysUi::ShowNotice("Settings applied; the next level uses them", false);
}
} // namespace

double ProcessUptimeSeconds() {
    // The process's start time from the kernel, so the figure includes loading the program.
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return 0;
    char buf[1024] = {0};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    const char* p = std::strrchr(buf, ')');
    if (!p || n == 0) return 0;
    unsigned long long start = 0;
    int field = 2;
    for (const char* q = p + 1; *q && field < 22; ++q)
        if (*q == ' ' && ++field == 22) start = std::strtoull(q + 1, nullptr, 10);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - static_cast<double>(start) / ticks;
}

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

int RunWindowGame(CommandLine& cl, std::ostream& out, std::ostream& err) {
    if (cl.Has("--assets")) {
        std::error_code ec;
        const std::string assets = cl.Get("--assets");
        if (!std::filesystem::is_directory(assets, ec)) {
            err << "kestrun: --assets " << assets << " is not a folder\n";
            return 2;
        }
        engine::Resources::SetRoot(assets);
    }
    // Two windows on one folder would each write over the other's coins.
    std::string dataDirectory = cl.Get("--data-dir");
    if (dataDirectory.empty()) dataDirectory = engine::SaveStore::DefaultDirectory();
    if (engine::SaveStore::FolderInUse(dataDirectory)) {
        err << "kestrun: " << engine::SaveStore::InUseMessage(dataDirectory) << "; close it first, or play with --data-dir\n";
        return 1;
    }
    engine::WindowOptions options;
    options.gles = cl.Has("--gles");
    options.iconPath = engine::Resources::Root() + "/icon.png";
    std::string error;
    auto window = engine::Window::Create(options, &error);
    if (!window) {
        err << "kestrun: could not open the window: " << error << "\n";
        return 1;
    }
    auto renderer = engine::Renderer::Create(window->IsGles(), &error, /*firstFrameOnly=*/true);
    if (!renderer) {
        err << "kestrun: could not start the renderer: " << error << "\n";
        return 1;
    }
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetEventFilter(&LifecycleFilter, nullptr);
    QuitSignals::Install();

    engine::EngineOptions engineOptions;
    // A recorded run goes by the simulated clock, moved by the frame times the journal keeps.
    const bool recording = cl.Has("--record");
    engineOptions.simulatedClock = recording;
    engine::Engine engine(engineOptions);
    if (recording) engine::Random::InitState(HeadlessGame::Seed);
    auto resize = [&] {
        const glm::ivec2 d = window->DrawableSize();
        engine::Screen::SetSize(d.x, d.y);
    };
    resize();
    engine::PlatformDevice::Install<engine::DesktopPlatformDevice>();
    Kestrun::Content::Program::Boot(dataDirectory);
    Kestrun::Content::Program::EnterGameScene();
    std::unique_ptr<JournalRecorder> recorder;
    if (recording) recorder = std::make_unique<JournalRecorder>(engine, HeadlessGame::Seed);
    engine::DebugOverlaysUi::Init(static_cast<SDL_Window*>(window->NativeWindow()), window->NativeContext(),
                                  window->IsGles());
    engine::SdlInputSource input(engine.Input());
    // A designer's build: settings edited on disk are read again while the game runs.
    std::unique_ptr<engine::LiveSettings> liveSettings;
    if (cl.Has("--debug")) {
        liveSettings = std::make_unique<engine::LiveSettings>(engine::Resources::Root());
        out << "kestrun: watching " << engine::Resources::Root() << " for settings edits\n";
    }
    out << "kestrun: playing in a window (" << window->RendererName() << "); close it to quit\n";

    engine::UIBatch batch;
    engine::UIPainter painter;
    bool running = true;
    FramePacer pacer({[] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); },
                      [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }});
    while (running) {
        const glm::ivec2 drawable = window->DrawableSize();
        input.SetSizes(window->Size(), drawable);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // F1 opens or closes the developer console (present only with the log on), even while
            // the console has the keyboard.
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
                if (auto* console = engine::DebugConsoleOverlay::Instance())
                    console->IsOpen() ? console->Close() : console->Open();
                continue;
            }
            if (engine::DebugOverlaysUi::ProcessEvent(e)) continue;
            input.Feed(e);
            switch (e.type) {
            case SDL_QUIT: running = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize();
                // Focus changes arrive through the input queue; the pause cannot wait for a frame,
                // since none runs while hidden. The web sends hidden and shown where a desktop sends minimised and restored.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    pacer.SetHidden(engine, true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                    pacer.SetHidden(engine, false);
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) running = false;
                // F2 steps the frame-rate counter through its modes.
                if (e.key.keysym.sym == SDLK_F2)
                    if (auto* counter = engine::FrameRateCounter::Instance()) {
                        using Mode = engine::FrameRateCounter::Mode;
                        const Mode m = counter->CurrentMode();
                        counter->SetMode(m == Mode::Disabled ? Mode::Normal : m == Mode::Normal ? Mode::Compact : Mode::Disabled);
                    }
                break;
            default: break;
            }
        }
        if (QuitSignals::Requested() || engine::PlatformDevice::Current().QuitRequested()) running = false;
        if (!running) break;

        if (!pacer.RunFrame(engine, engine::PlatformDevice::Current().TargetFrameRate())) {
            // Hidden: nothing runs or is drawn until the window comes back.
            SDL_WaitEventTimeout(nullptr, 250);
            continue;
        }

        if (liveSettings) UpdateLiveSettings(*liveSettings);

        renderer->RenderScene(drawable.x, drawable.y);
        batch.Clear();
        const glm::vec2 uiSize = painter.Paint(batch);
        renderer->RenderUI(batch, uiSize, drawable.x, drawable.y);
        engine::DebugOverlaysUi::DrawOverlays();
        window->Swap();
        if (engine.FrameCount() == 1)
            engine::Log::Info("first frame presented " +
                              std::to_string(static_cast<int>(ProcessUptimeSeconds() * 1000.0)) + " ms after start");
        // So do the shader builds the first frame could do without.
        if (engine.FrameCount() == 1 && !renderer->CompileRest(&error))
            engine::Log::Warning("renderer: going on without a shader: " + error);
        // Sound waits until the first frame is on screen: then the mixer opens, and the sounds
        // load one a frame (the music loops take some milliseconds each to make).
        if (engine.FrameCount() == 1) {
            // Without a sound card, go straight to the silent driver instead of letting ALSA complain.
            if (!std::filesystem::exists("/dev/snd")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            if (auto audio = engine::SdlAudioDevice::Open()) engine::Audio::SetDevice(std::move(audio));
        } else if (!Kestrun::Content::GameSounds::Ready()) {
            Kestrun::Content::GameSounds::PrepareNext();
        }
        if (cl.Has("--first-frame")) {
            out << "kestrun: first frame presented " << static_cast<int>(ProcessUptimeSeconds() * 1000.0)
                << " ms after the process started\n";
            running = false;
        }
    }
    // Everything saved on going to the background is saved before the process ends; a quit asked
    // for by the game reset must not write the deleted balances back.
    if (recorder && !recorder->WriteTo(cl.Get("--record")))
        err << "kestrun: could not write the journal " << cl.Get("--record") << "\n";
    recorder.reset();
    if (!engine::PlatformDevice::Current().QuitRequested()) engine.SendApplicationPause(true);
    engine::DebugOverlaysUi::Shutdown();
    SDL_SetEventFilter(nullptr, nullptr);
    return 0;
}

} // namespace kestrun_app
