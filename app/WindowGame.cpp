#include "app/WindowGame.h"

#include <atomic>
#include <chrono>
#include <csignal>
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
#include "content/GameScene.h"
#include "content/GameSounds.h"
#include "content/Program.h"
#include "game/presentation/Button.h"
#include "game/presentation/UIGameplayManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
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
#include "engine/ui/EventSystem.h"
#include "game/flow/GameController.h"

namespace kestrun_app {
namespace {
std::atomic<bool> quitRequested{false};
std::atomic<bool> backgroundRequested{false};

void OnSignal(int) { quitRequested = true; }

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

struct Pointer {
    glm::vec2 scale{1.0f};
    int height = 960;
    glm::vec2 Pixels(float x, float y) const { return {x * scale.x, static_cast<float>(height) - y * scale.y}; }
};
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
    engine::WindowOptions options;
    options.gles = cl.Has("--gles");
    std::string error;
    auto window = engine::Window::Create(options, &error);
    if (!window) {
        err << "kestrun: could not open the window: " << error << "\n";
        return 1;
    }
    auto renderer = engine::Renderer::Create(window->IsGles(), &error);
    if (!renderer) {
        err << "kestrun: could not start the renderer: " << error << "\n";
        return 1;
    }
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetEventFilter(&LifecycleFilter, nullptr);
    std::signal(SIGINT, &OnSignal);
    std::signal(SIGTERM, &OnSignal);

    engine::EngineOptions engineOptions;
    engineOptions.simulatedClock = false;
    engine::Engine engine(engineOptions);
    auto resize = [&] {
        const glm::ivec2 d = window->DrawableSize();
        engine::Screen::SetSize(d.x, d.y);
    };
    resize();
    engine::PlatformDevice::Install<engine::DesktopPlatformDevice>();
    Kestrun::Content::Program::Boot(cl.Get("--data-dir"));
    Kestrun::Content::Program::EnterGameScene();
    engine::DebugOverlaysUi::Init(static_cast<SDL_Window*>(window->NativeWindow()), window->NativeContext(),
                                  window->IsGles());
    engine::SdlInputSource input(engine::InputState::Current());
    out << "kestrun: playing in a window (" << window->RendererName() << "); close it to quit\n";

    engine::UIBatch batch;
    engine::UIPainter painter;
    Pointer pointer;
    bool mouseDown = false;
    bool running = true;
    FramePacer pacer({[] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); },
                      [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }});
    while (running) {
        const glm::ivec2 size = window->Size();
        const glm::ivec2 drawable = window->DrawableSize();
        pointer.scale = {static_cast<float>(drawable.x) / std::max(1, size.x),
                         static_cast<float>(drawable.y) / std::max(1, size.y)};
        pointer.height = drawable.y;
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
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SendApplicationFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SendApplicationFocus(false);
                // The web sends hidden and shown where a desktop sends minimised and restored.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    pacer.SetHidden(engine, true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                    pacer.SetHidden(engine, false);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mouseDown = true;
                engine::EventSystem::Press(0, pointer.Pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                engine::EventSystem::Move(0, pointer.Pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
                mouseDown = false;
                engine::EventSystem::Release(0, pointer.Pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const glm::vec2 p(e.tfinger.x * static_cast<float>(drawable.x),
                                  (1.0f - e.tfinger.y) * static_cast<float>(drawable.y));
                const int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
                if (e.type == SDL_FINGERDOWN) engine::EventSystem::Press(id, p);
                else if (e.type == SDL_FINGERMOTION) engine::EventSystem::Move(id, p);
                else engine::EventSystem::Release(id, p);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) running = false;
                // F2 steps the frame-rate counter through its modes.
                if (e.key.keysym.sym == SDLK_F2)
                    if (auto* counter = engine::FrameRateCounter::Instance()) {
                        using Mode = engine::FrameRateCounter::Mode;
                        const Mode m = counter->CurrentMode();
                        counter->SetMode(m == Mode::Disabled ? Mode::Normal : m == Mode::Normal ? Mode::Compact : Mode::Disabled);
                    }
                // R is the restart button of a running level.
                if (e.key.keysym.sym == SDLK_r)
                    if (auto* ui = Kestrun::Content::GameScene::Current().ui)
                        if (auto* restart = ui->restartButton.Get(); restart && restart->IsActiveAndEnabled()) restart->OnClick();
                break;
            default: break;
            }
        }
        if (quitRequested || engine::PlatformDevice::Current().QuitRequested()) running = false;
        if (!running) break;

        if (!pacer.RunFrame(engine, engine::PlatformDevice::Current().TargetFrameRate())) {
            // Hidden: nothing runs or is drawn until the window comes back.
            SDL_WaitEventTimeout(nullptr, 250);
            continue;
        }

        renderer->RenderScene(drawable.x, drawable.y);
        batch.Clear();
        const glm::vec2 uiSize = painter.Paint(batch);
        renderer->RenderUI(batch, uiSize, drawable.x, drawable.y);
        engine::DebugOverlaysUi::DrawOverlays();
        window->Swap();
        if (engine.FrameCount() == 1)
            engine::Log::Info("first frame presented " +
                              std::to_string(static_cast<int>(ProcessUptimeSeconds() * 1000.0)) + " ms after start");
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
    if (!engine::PlatformDevice::Current().QuitRequested()) engine.SendApplicationPause(true);
    engine::DebugOverlaysUi::Shutdown();
    SDL_SetEventFilter(nullptr, nullptr);
    return 0;
}

} // namespace kestrun_app
