#include "app/WindowGame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <memory>
#include <thread>

#include <SDL.h>

#include "app/CommandLine.h"
#include "app/FramePacer.h"
#include "app/QuitSignals.h"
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
#include "engine/platform/AppHost.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/InputState.h"
#include "engine/platform/PlatformDevice.h"
#include "engine/platform/SdlAudioDevice.h"
#include "engine/platform/SdlInputSource.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/UIBatch.h"
#include "engine/render/UIPainter.h"
#include "engine/render/Window.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/GameController.h"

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

struct Pointer {
    glm::vec2 scale{1.0f};
    int height = 960;
    glm::vec2 Pixels(float x, float y) const { return {x * scale.x, static_cast<float>(height) - y * scale.y}; }
};
} // namespace

double ProcessUptimeSeconds() { return engine::AppHost::SecondsSinceStart(); }

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

namespace {
// Everything a running window needs from one frame to the next. It lives on the heap: in a
// browser the frames run from the page's animation-frame callback after RunWindowGame returned.
class WindowSession {
public:
    WindowSession(CommandLine& cl, std::ostream& out)
        : cl_(cl), out_(out),
          pacer_({[] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); },
                  engine::AppHost::PacedByDisplay()
                      ? std::function<void(double)>()
                      : [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }}) {}

    bool Open(std::ostream& err) {
        // Two windows on one folder would each write over the other's coins.
        std::string dataDirectory = cl_.Get("--data-dir");
        if (dataDirectory.empty()) dataDirectory = engine::SaveStore::DefaultDirectory();
        if (engine::SaveStore::FolderInUse(dataDirectory)) {
            err << "kestrun: " << engine::SaveStore::InUseMessage(dataDirectory) << "; close it first, or play with --data-dir\n";
            return false;
        }
        engine::WindowOptions options;
        options.gles = cl_.Has("--gles") || engine::AppHost::GlesOnly();
        std::string error;
        window_ = engine::Window::Create(options, &error);
        if (!window_) {
            err << "kestrun: could not open the window: " << error << "\n";
            return false;
        }
        renderer_ = engine::Renderer::Create(window_->IsGles(), &error);
        if (!renderer_) {
            err << "kestrun: could not start the renderer: " << error << "\n";
            return false;
        }
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetEventFilter(&LifecycleFilter, nullptr);
        QuitSignals::Install();

        engine::EngineOptions engineOptions;
        engineOptions.simulatedClock = false;
        engine_ = std::make_unique<engine::Engine>(engineOptions);
        Resize();
        engine::AppHost::InstallDevice();
        Kestrun::Content::Program::Boot(dataDirectory);
        Kestrun::Content::Program::EnterGameScene();
        engine::DebugOverlaysUi::Init(static_cast<SDL_Window*>(window_->NativeWindow()), window_->NativeContext(),
                                      window_->IsGles());
        input_ = std::make_unique<engine::SdlInputSource>(engine::InputState::Current());
        out_ << "kestrun: playing in a window (" << window_->RendererName() << "); close it to quit\n";
        return true;
    }

    void Resize() {
        const glm::ivec2 d = window_->DrawableSize();
        engine::Screen::SetSize(d.x, d.y);
    }

    /// One frame: events, the engine step, drawing. False once the window should close.
    bool Frame() {
        const glm::ivec2 size = window_->Size();
        const glm::ivec2 drawable = window_->DrawableSize();
        pointer_.scale = {static_cast<float>(drawable.x) / std::max(1, size.x),
                         static_cast<float>(drawable.y) / std::max(1, size.y)};
        pointer_.height = drawable.y;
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
            input_->Feed(e);
            switch (e.type) {
            case SDL_QUIT: running_ = false; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resize();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_->SendApplicationFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine_->SendApplicationFocus(false);
                // The web sends hidden and shown where a desktop sends minimised and restored.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    pacer_.SetHidden(*engine_, true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                    pacer_.SetHidden(*engine_, false);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                mouseDown_ = true;
                engine::EventSystem::Press(0, pointer_.Pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                engine::EventSystem::Move(0, pointer_.Pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                mouseDown_ = false;
                engine::EventSystem::Release(0, pointer_.Pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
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
                if (e.key.keysym.sym == SDLK_ESCAPE && engine::AppHost::CanClose()) running_ = false;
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
        if (QuitSignals::Requested() || engine::PlatformDevice::Current().QuitRequested()) running_ = false;
        if (!running_) return false;

        if (!pacer_.RunFrame(*engine_, engine::PlatformDevice::Current().TargetFrameRate())) {
            // Hidden: nothing runs or is drawn until the window comes back (a page's frames
            // stop by themselves).
            if (!engine::AppHost::PacedByDisplay()) SDL_WaitEventTimeout(nullptr, 250);
            return true;
        }

        renderer_->RenderScene(drawable.x, drawable.y);
        batch_.Clear();
        const glm::vec2 uiSize = painter_.Paint(batch_);
        renderer_->RenderUI(batch_, uiSize, drawable.x, drawable.y);
        engine::DebugOverlaysUi::DrawOverlays();
        window_->Swap();
        if (engine_->FrameCount() == 1)
            engine::Log::Info("first frame presented " +
                              std::to_string(static_cast<int>(ProcessUptimeSeconds() * 1000.0)) + " ms after start");
        // Sound waits until the first frame is on screen: then the mixer opens, and the sounds
        // load one a frame (the music loops take some milliseconds each to make).
        if (engine_->FrameCount() == 1) {
            // Without a sound card, go straight to the silent driver instead of letting ALSA complain.
            if (!engine::AppHost::HasSoundDevice()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            if (auto audio = engine::SdlAudioDevice::Open()) engine::Audio::SetDevice(std::move(audio));
        } else if (!Kestrun::Content::GameSounds::Ready()) {
            Kestrun::Content::GameSounds::PrepareNext();
        }
        if (cl_.Has("--first-frame")) {
            out_ << "kestrun: first frame presented " << static_cast<int>(ProcessUptimeSeconds() * 1000.0)
                << " ms after the process started\n";
            running_ = false;
        }
        return running_;
    }

    void Close() {
        // Everything saved on going to the background is saved before the process ends; a quit asked
        // for by the game reset must not write the deleted balances back.
        if (!engine::PlatformDevice::Current().QuitRequested()) engine_->SendApplicationPause(true);
        engine::DebugOverlaysUi::Shutdown();
        SDL_SetEventFilter(nullptr, nullptr);
    }

private:
    CommandLine cl_;
    std::ostream& out_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::SdlInputSource> input_;
    engine::UIBatch batch_;
    engine::UIPainter painter_;
    Pointer pointer_;
    bool mouseDown_ = false;
    bool running_ = true;
    FramePacer pacer_;
};
} // namespace

int RunWindowGame(CommandLine& cl, std::ostream& out, std::ostream& err) {
    auto session = std::make_shared<WindowSession>(cl, out);
    if (!session->Open(err)) return 1;
    engine::AppHost::Run([session] { return session->Frame(); }, [session] { session->Close(); });
    return 0;
}

} // namespace kestrun_app
