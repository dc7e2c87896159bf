/*
 * Plays a recorded journal back through a headless game and reports where it ends. The journal's
 * saved values go into a scratch store before the game opens it, then each recorded frame gets its
 * own events and its own duration, so the run depends on the journal and not on the clock. A
 * window or an offscreen view is opened only when asked for, and merely draws what the engine has
 * already stepped. The last line carries a hash of the final state, by which two replays can be
 * compared.
 */
#include "app/ReplayCommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/HeadlessGame.h"
#include "app/Journal.h"
#include "app/LevelWatcher.h"
#include "app/OffscreenView.h"
#include "app/PictureFile.h"
#include "app/WindowGame.h"
#include "content/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/UIBatch.h"
#include "engine/render/UIPainter.h"
#include "engine/render/Window.h"
#include "engine/save/SaveStore.h"
#include "framework/services/CurrencyManager.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/Unit.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameData.h"

namespace kestrun_app {
using namespace Kestrun::Scripts::Systems;
namespace Currency = Corvel::Scripts::Systems::GameCurrencySystem;

namespace {
// Positions and coins enter the hash in thousandths, so a last-bit difference in a float does not
// change it while any visible difference does.
std::int64_t Quantised(double v) { return std::llround(v * 1000.0); }

// Running hash over 64-bit values, mixed in one byte at a time. The result depends on the order of
// the Add calls, so reordering or adding a field changes every hash printed for the same state.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void Add(std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            // Takes the low byte first by shifting, so the byte order of the machine plays no
            // part. The mask keeps one byte of a negative value as well: -1 gives eight bytes of
            // 0xFF.
            h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
};

// The final state: the level, the player's crowd and where each unit stands, the coins.
nlohmann::ordered_json FinalState(long long frames) {
    const auto& scene = Kestrun::Content::GameScene::Current();
    // Without a player crowd the state is still reported, with a count of 0 and no units.
    const Crowds::Crowd* crowd = scene.playerCrowd ? scene.playerCrowd->GetCrowd() : nullptr;
    std::vector<std::pair<int, glm::vec3>> units;
    if (crowd)
        crowd->PointIndexByUnit().ForEach(
            [&](const Crowds::UnitMap::Entry& e) { units.emplace_back(e.index, e.unit->GetTransform().Position()); });
    // Sorted by point index so that the hash does not depend on the order in which the map visits
    // its entries.
    std::sort(units.begin(), units.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto& currencies = Currency::CurrencyManager::CurrencyByType();
    const auto coin = currencies.find(Currency::CurrencyType::Default);
    const double coins = coin != currencies.end() && coin->second ? coin->second->Value() : 0.0;
    const int level = Gameplay::GameData::CurrentLevel->Value();
    const int count = crowd ? crowd->UnitCount() : 0;

    // The frame count is printed below but stays out of the hash.
    Fnv fnv;
    fnv.Add(level);
    fnv.Add(count);
    fnv.Add(Quantised(coins));
    for (const auto& [index, p] : units) {
        fnv.Add(index);
        fnv.Add(Quantised(p.x));
        fnv.Add(Quantised(p.y));
        fnv.Add(Quantised(p.z));
    }
    // Sixteen hex digits and the terminating null.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv.h));
    nlohmann::ordered_json line;
    line["state"] = hash;
    line["level"] = level;
    line["crowd"] = count;
    line["coins"] = coins;
    line["frames"] = frames;
    return line;
}

// A scratch data folder holding the journal's saved values, removed afterwards.
struct ScratchSave {
    std::filesystem::path path;
    explicit ScratchSave(const Journal& journal) {
        // The process id and a random number keep replays that run at the same time out of each
        // other's folders.
        path = std::filesystem::temp_directory_path() /
               ("kestrun-replay-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
        // This store is local to the constructor, so it is gone before the game opens the same
        // folder.
        engine::SaveStore store(path.string());
        for (const auto& [key, value] : journal.saves)
            std::visit(
                [&, k = key](auto v) {
                    using T = decltype(v);
                    // Each value is stored through the setter of its own type; the last branch
                    // takes the one type left after bool, int and float.
                    if constexpr (std::is_same_v<T, bool>)
                        store.SetBool(k, v);
                    else if constexpr (std::is_same_v<T, std::int32_t>)
                        store.SetInt(k, v);
                    else if constexpr (std::is_same_v<T, float>)
                        store.SetFloat(k, v);
                    else
                        store.SetDouble(k, v);
                },
                value);
    }
    ~ScratchSave() {
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The window of a replay shown on screen: draws each frame and keeps the journal's pace.
class ReplayWindow {
public:
    // Returns null with the reason in error when the window or the renderer cannot be made. The
    // window comes first because the renderer is built for the kind of context the window reports,
    // not for the one requested.
    static std::unique_ptr<ReplayWindow> Open(glm::ivec2 size, bool gles, std::string* error) {
        engine::WindowOptions options;
        options.title = "Kestrun replay";
        options.width = size.x;
        options.height = size.y;
        options.gles = gles;
        options.resizable = false;
        auto window = engine::Window::Create(options, error);
        if (!window) return nullptr;
        auto renderer = engine::Renderer::Create(window->IsGles(), error);
        if (!renderer) return nullptr;
        std::unique_ptr<ReplayWindow> w(new ReplayWindow());
        w->window_ = std::move(window);
        w->renderer_ = std::move(renderer);
        w->next_ = std::chrono::steady_clock::now();
        return w;
    }
    /// Draws the frame; false once the window is closed.
    bool Show(float frameSeconds) {
        // Drains the queue each frame and acts only on closing and Escape. Other live input is
        // dropped here, so it does not mix with the recorded events.
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) return false;
        Draw();
        window_->Swap();
        // The deadline advances from the previous deadline, not from the present time, so a slow
        // frame is made up for later. With frames of 0.02 s, one that finishes at 0.05 s against a
        // deadline of 0.04 s does not sleep, and the next still aims for 0.06 s.
        next_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<float>(frameSeconds));
        std::this_thread::sleep_until(next_);
        return true;
    }
    // Draws again before reading, because the back buffer's contents cannot be relied on after a
    // swap.
    engine::Image Capture() {
        Draw();
        const glm::ivec2 d = window_->DrawableSize();
        return renderer_->Capture(d.x, d.y);
    }

private:
    ReplayWindow() = default;
    void Draw() {
        const glm::ivec2 d = window_->DrawableSize();
        renderer_->RenderScene(d.x, d.y);
        engine::UIBatch batch;
        engine::UIPainter painter;
        renderer_->RenderUI(batch, painter.Paint(batch), d.x, d.y);
    }
    // Declared before the renderer, so the renderer is destroyed first, while its window still
    // exists.
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::chrono::steady_clock::time_point next_;
};

// Adds every fault it finds to cl.errors and leaves the reporting to the caller. Options outside
// this list are refused, so a new replay option must be added here too.
void Validate(CommandLine& cl) {
    for (const auto& entry : cl.options) {
        const std::string& name = entry.first;
        if (name != "--headless" && name != "--window" && name != "--out" && name != "--at" && name != "--debug" &&
            name != "--gles")
            cl.errors.push_back("replay does not take " + name);
    }
    if (cl.arguments.size() != 1) cl.errors.push_back("replay needs one journal file");
    if (cl.Has("--headless") && cl.Has("--window"))
        cl.errors.push_back("replay takes --headless or --window, not both");
    if (cl.Has("--at") && !cl.Has("--out")) cl.errors.push_back("--at goes with --out FILE.png");
}
} // namespace

int RunReplayCommand(CommandLine& cl, std::ostream& out, std::ostream& err) {
    const std::optional<double> at = cl.Number("--at");
    if (at && *at < 0) cl.errors.push_back("--at must not be negative");
    Validate(cl);
    if (cl.ReportErrors(err)) return 2;
    // Validation has ensured exactly one argument, so front() is valid.
    const std::string file = cl.arguments.front();
    Journal journal;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            err << "kestrun: could not read the journal " << file << "\n";
            return 1;
        }
        std::string error;
        if (!Journal::Read(in, journal, error)) {
            err << "kestrun: " << file << " " << error << "\n";
            return 1;
        }
    }
    // The recorded input only leads to the same run when the game draws the same random numbers.
    if (journal.seed != HeadlessGame::Seed) {
        err << "kestrun: " << file << " was recorded with seed " << journal.seed << "; this kestrun plays seed "
            << HeadlessGame::Seed << "\n";
        return 1;
    }
    const bool inWindow = cl.Has("--window");
    if (inWindow && !HasDisplay()) {
        err << "kestrun: replay --window needs a display\n";
        return 1;
    }

    std::string error;
    std::unique_ptr<ReplayWindow> window;
    std::unique_ptr<OffscreenView> view;
    if (inWindow) {
        window = ReplayWindow::Open(journal.screen, cl.Has("--gles"), &error);
        if (!window) {
            err << "kestrun: could not open the window: " << error << "\n";
            return 1;
        }
    } else if (cl.Has("--out")) {
        view = OpenOffscreen(journal.screen.x, journal.screen.y, cl.Has("--gles"), err);
        if (!view) return 1;
    }
    // Input positions are the recorded screen's pixels.
    engine::Screen::SetSize(journal.screen.x, journal.screen.y);

    // Declared before the game so that it is destroyed after it: the folder must outlive the game
    // that uses it.
    ScratchSave save(journal);
    HeadlessGame game(save.path.string());
    engine::Engine& engine = game.GetEngine();
    LevelWatcher watcher;
    bool shot = false;
    // Marks the picture as taken before writing, so it is tried once only. Validated --out means
    // that either the window or the view exists here.
    auto writeShot = [&]() -> bool {
        shot = true;
        return WritePicture(window ? window->Capture() : view->Render(), cl.Get("--out"), err);
    };

    // Index of the first event not yet pushed. Events must be in frame order, since the inner loop
    // stops at the first one belonging to another frame; they are pushed before Step so that their
    // own frame sees them. Frames count from 1.
    std::size_t next = 0;
    for (long long frame = 1; frame <= journal.frames; ++frame) {
        for (; next < journal.events.size() && journal.events[next].frame == frame; ++next)
            engine.Input().Push(journal.events[next].event);
        const float seconds = journal.FrameSeconds(frame);
        engine.Step(seconds);
        watcher.AfterFrame();
        if (auto line = watcher.TakeLine()) {
            out << *line << "\n";
            out.flush();
        }
        // Without --at the threshold is never reached and the picture waits for the end. The small
        // tolerance lets a clock that sums to 1.9999999999 count as 2 seconds.
        if (cl.Has("--out") && !shot && engine.UnscaledNow() >= at.value_or(1e300) - 1e-9 && !writeShot()) return 1;
        // Closing the window ends the replay early, but the picture and the final state below are
        // still produced for the frame reached.
        if (window && !window->Show(seconds)) break;
    }
    // Covers a missing --at as well as a time beyond the end of the journal: the last frame is
    // pictured.
    if (cl.Has("--out") && !shot && !writeShot()) return 1;
    out << FinalState(engine.FrameCount()).dump() << "\n";
    out.flush();
    return 0;
}

} // namespace kestrun_app
