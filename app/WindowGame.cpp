#include "app/WindowGame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string_view>
#include <thread>
#include <unistd.h>

#include <SDL.h>

#include "app/CommandLine.h"
#include "app/FramePacer.h"
#include "app/HeadlessGame.h"
#include "app/Journal.h"
#include "app/PauseAndSave.h"
#include "app/QuitSignals.h"
#include "content/GameScene.h"
#include "content/GameSounds.h"
#include "content/Program.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/debug/DebugConsoleOverlay.h"
#include "engine/debug/DebugOverlaysUi.h"
#include "engine/debug/FrameRateCounter.h"
#include "engine/platform/AppHost.h"
#include "engine/platform/AudioDevice.h"
#include "engine/platform/InputState.h"
#include "engine/platform/PlatformDevice.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SdlAudioDevice.h"
#include "engine/platform/SdlInputSource.h"
#include "engine/render/Font.h"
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
#include "game/presentation/Button.h"
#include "game/presentation/UIGameplayManager.h"

namespace kestrun_app {
namespace {

/// What the first frame of a level writes: the coins, the crowd's and the giant's counts, the gates.
constexpr std::string_view kFirstFrameGlyphs = "0123456789+x";

// Phones give a few seconds to save when the app goes to the background; the notice must be
// delivered from the event filter, before the OS may stop the process.
int LifecycleFilter(void*, SDL_Event* e) {
    switch (e->type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_TERMINATING:
        if (engine::Engine* engine = engine::Engine::TryCurrent()) PauseAndSave(*engine);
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
        engine::DebugOverlaysUi::ShowNotice(outcome.Notice(),
                                            outcome.state == engine::LiveSettings::Outcome::State::Refused);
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
    WindowSession(CommandLine& commandLine, std::ostream& output, std::ostream& errors)
        : cl_(commandLine), out_(output), err_(errors),
          pacer_({[] {
                      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
                  },
                  engine::AppHost::PacedByDisplay()
                      ? std::function<void(double)>()
                      : [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }}) {}

    /// Opens the window and boots the game; 0, or the exit code when that fails.
    int Open() {
        if (cl_.Has("--assets")) {
            std::error_code ec;
            const std::string assets = cl_.Get("--assets");
            if (!std::filesystem::is_directory(assets, ec)) {
                err_ << "kestrun: --assets " << assets << " is not a folder\n";
                return 2;
            }
            engine::Resources::SetRoot(assets);
        }
        // Two windows on one folder would each write over the other's coins.
        std::string dataDirectory = cl_.Get("--data-dir");
        if (dataDirectory.empty()) dataDirectory = engine::SaveStore::DefaultDirectory();
        if (engine::SaveStore::FolderInUse(dataDirectory)) {
            err_ << "kestrun: " << engine::SaveStore::InUseMessage(dataDirectory)
                 << "; close it first, or play with --data-dir\n";
            return 1;
        }
        engine::WindowOptions options;
        options.gles = cl_.Has("--gles") || engine::AppHost::GlesOnly();
        options.iconPath = engine::Resources::Root() + "/icon.png";
        // Only the developer tools (there with the log on) take typed text.
        options.composeText = engine::Log::IsEnabled();
        // The first frame's counts and gates need their glyphs baked; a glyph at a time while the
        // driver loads takes that off the first frame, and the rest bake when first shown as before.
        std::string_view glyphs = kFirstFrameGlyphs;
        options.whileDriverLoads = [&glyphs] {
            const engine::Font* font = engine::Font::Default();
            if (!font || glyphs.empty()) return false;
            font->Prepare(glyphs.substr(0, 1));
            glyphs.remove_prefix(1);
            return !glyphs.empty();
        };
        // The driver loads while the game boots and SDL's video starts: the boot needs no window.
        engine::Window::PreloadDriver(options);
        QuitSignals::Install();
        engine::EngineOptions engineOptions;
        // A recorded run goes by the simulated clock, moved by the frame times the journal keeps.
        const bool recording = cl_.Has("--record");
        engineOptions.simulatedClock = recording;
        engine_ = std::make_unique<engine::Engine>(engineOptions);
        if (recording) engine::Random::InitState(HeadlessGame::Seed);
        engine::AppHost::InstallDevice();
        Kestrun::Content::Program::Boot(dataDirectory);
        Kestrun::Content::Program::EnterGameScene();

        std::string error;
        window_ = engine::Window::Create(options, &error);
        if (!window_) {
            err_ << "kestrun: could not open the window: " << error << "\n";
            return 1;
        }
        renderer_ = engine::Renderer::Create(window_->IsGles(), &error, /*firstFrameOnly=*/true);
        if (!renderer_) {
            err_ << "kestrun: could not start the renderer: " << error << "\n";
            return 1;
        }
        Resize();
        // The services chose these while booting, before there was a window to apply them to.
        auto& device = engine::PlatformDevice::Current();
        device.SetVSyncCount(device.VSyncCount());
        device.SetSleepTimeout(device.SleepTimeout());
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetEventFilter(&LifecycleFilter, nullptr);
        if (recording) recorder_ = std::make_unique<JournalRecorder>(*engine_, HeadlessGame::Seed);
        // The overlays ImGui draws exist only with the log on (they are made at boot or never), so
        // without it ImGui is not set up at all: a millisecond less before the first frame.
        if (engine::Log::IsEnabled())
            engine::DebugOverlaysUi::Init(static_cast<SDL_Window*>(window_->NativeWindow()), window_->NativeContext(),
                                          window_->IsGles());
        input_ = std::make_unique<engine::SdlInputSource>(engine_->Input());
        // A designer's build: settings edited on disk are read again while the game runs.
        if (cl_.Has("--debug")) {
            liveSettings_ = std::make_unique<engine::LiveSettings>(engine::Resources::Root());
            out_ << "kestrun: watching " << engine::Resources::Root() << " for settings edits\n";
        }
        out_ << "kestrun: playing in a window (" << window_->RendererName() << "); close it to quit\n";
        return 0;
    }

    void Resize() {
        const glm::ivec2 d = window_->DrawableSize();
        engine::Screen::SetSize(d.x, d.y);
    }

    /// One frame: events, the engine step, drawing. False once the window should close.
    bool Frame() {
        const glm::ivec2 drawable = window_->DrawableSize();
        input_->SetSizes(window_->Size(), drawable);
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
                // Focus changes arrive through the input queue; the pause cannot wait for a frame,
                // since none runs while hidden. The web sends hidden and shown where a desktop sends minimised and
                // restored.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    pacer_.SetHidden(*engine_, true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                    pacer_.SetHidden(*engine_, false);
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE && engine::AppHost::CanClose()) running_ = false;
                // F2 steps the frame-rate counter through its modes.
                if (e.key.keysym.sym == SDLK_F2)
                    if (auto* counter = engine::FrameRateCounter::Instance()) {
                        using Mode = engine::FrameRateCounter::Mode;
                        const Mode m = counter->CurrentMode();
                        counter->SetMode(m == Mode::Disabled ? Mode::Normal
                                         : m == Mode::Normal ? Mode::Compact
                                                             : Mode::Disabled);
                    }
                break;
            default: break;
            }
        }
        if (QuitSignals::Requested() || engine::PlatformDevice::Current().QuitRequested()) running_ = false;
        if (!running_) return false;

        if (!pacer_.RunFrame(*engine_, engine::PlatformDevice::Current().TargetFrameRate())) {
            // Hidden: nothing runs or is drawn until the window comes back (a page's frames stop
            // by themselves).
            if (!engine::AppHost::PacedByDisplay()) SDL_WaitEventTimeout(nullptr, 250);
            return true;
        }

        if (liveSettings_) UpdateLiveSettings(*liveSettings_);

        renderer_->RenderScene(drawable.x, drawable.y);
        batch_.Clear();
        const glm::vec2 uiSize = painter_.Paint(batch_);
        renderer_->RenderUI(batch_, uiSize, drawable.x, drawable.y);
        engine::DebugOverlaysUi::DrawOverlays();
        window_->Swap();
        if (engine_->FrameCount() == 1) {
            const int ms = static_cast<int>(ProcessUptimeSeconds() * 1000.0);
            engine::Log::Info("first frame presented " + std::to_string(ms) + " ms after start");
            // Said (and flushed) the moment the frame is presented: a reader timing the start stops
            // here, not after the work that waits for the first frame.
            if (cl_.Has("--first-frame"))
                out_ << "kestrun: first frame presented " << ms << " ms after the process started" << std::endl;
            // What the boot wrote waited for the first frame to be made durable.
            engine::SaveStore::Default().Sync();
        }
        // So do the shader builds the first frame could do without.
        if (std::string error; engine_->FrameCount() == 1 && !renderer_->CompileRest(&error))
            engine::Log::Warning("renderer: going on without a shader: " + error);
        // Sound waits until the first frame is on screen: then the mixer opens, and the sounds
        // load one a frame (the music loops take some milliseconds each to make).
        if (engine_->FrameCount() == 1) {
            // Without a sound card, go straight to the silent driver instead of letting ALSA complain.
            if (!engine::AppHost::HasSoundDevice()) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            if (auto audio = engine::SdlAudioDevice::Open()) engine::Audio::SetDevice(std::move(audio));
        } else if (!Kestrun::Content::GameSounds::Ready()) {
            Kestrun::Content::GameSounds::PrepareNext();
        }
        if (cl_.Has("--first-frame")) running_ = false;
        return running_;
    }

    void Close() {
        // Everything saved on going to the background is saved before the process ends; a quit asked
        // for by the game reset must not write the deleted balances back.
        if (recorder_ && !recorder_->WriteTo(cl_.Get("--record")))
            err_ << "kestrun: could not write the journal " << cl_.Get("--record") << "\n";
        recorder_.reset();
        if (!engine::PlatformDevice::Current().QuitRequested()) PauseAndSave(*engine_);
        engine::DebugOverlaysUi::Shutdown();
        SDL_SetEventFilter(nullptr, nullptr);
    }

private:
    CommandLine cl_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<JournalRecorder> recorder_;
    std::unique_ptr<engine::SdlInputSource> input_;
    std::unique_ptr<engine::LiveSettings> liveSettings_;
    engine::UIBatch batch_;
    engine::UIPainter painter_;
    bool running_ = true;
    FramePacer pacer_;
};
} // namespace

int RunWindowGame(CommandLine& cl_, std::ostream& out_, std::ostream& err_) {
    auto session = std::make_shared<WindowSession>(cl_, out_, err_);
    if (const int failed = session->Open()) return failed;
    engine::AppHost::Run([session] { return session->Frame(); }, [session] { session->Close(); });
    return 0;
}

} // namespace kestrun_app
