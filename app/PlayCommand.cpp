#include "app/PlayCommand.h"

#include <memory>
#include <optional>

#include "app/Bot.h"
#include "app/CommandLine.h"
#include "app/HeadlessGame.h"
#include "app/Journal.h"
#include "app/LevelWatcher.h"
#include "content/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/save/SaveStore.h"
#include "game/flow/GameController.h"
#include "game/flow/MenuState.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/Button.h"
#include "game/presentation/DragInput.h"
#include "game/presentation/UIGameplayManager.h"

namespace kestrun_app {
using namespace Kestrun::Scripts::Systems;

namespace {
bool Validate(CommandLine& cl, Bot::Mode& mode) {
    if (cl.Has("--bot") && !Bot::ParseMode(cl.Get("--bot"), mode))
        cl.errors.push_back("--bot must be best, left, right or idle");
    if (!cl.Has("--headless")) cl.errors.push_back("play needs --headless (the window is `kestrun` alone)");
    for (auto& entry : cl.options) {
        const std::string& name = entry.first;
        if (name != "--headless" && name != "--level" && name != "--levels" && name != "--bot" && name != "--data-dir" &&
            name != "--debug" && name != "--record")
            cl.errors.push_back("play does not take " + name);
    }
    return cl.errors.empty();
}

// One frame of the game, watched.
struct Frames {
    HeadlessGame& game;
    LevelWatcher& watcher;
    void operator()() const {
        game.Frame();
        watcher.AfterFrame();
    }
};

// Until the menu takes a press on the drag surface (the transition has gone).
void WaitForMenu(const Frames& frame) {
    const auto& scene = Kestrun::Content::GameScene::Current();
    if (!scene.dragInput) return;
    const glm::vec2 centre(static_cast<float>(engine::Screen::Width()) * 0.5f,
                           static_cast<float>(engine::Screen::Height()) * 0.4f);
    for (int i = 0; i < 600 && engine::EventSystem::Raycast(centre) != &scene.dragInput->Owner(); ++i) frame();
}

// Presses the win or lose screen's button once it is shown, and runs until the menu is back.
void ReturnToMenu(const Frames& frame, Bot& bot, Gameplay::GameController& controller, bool won) {
    auto* ui = Kestrun::Content::GameScene::Current().ui;
    Kestrun::Scripts::UI::Elements::Button* button = nullptr;
    if (ui) button = won ? ui->continueButton.Get() : ui->lostRestartButton.Get();
    for (int i = 0; i < 600 && button && !button->Owner().ActiveInHierarchy(); ++i) frame();
    if (button && button->Owner().ActiveInHierarchy()) {
        if (auto* rect = button->Owner().GetComponent<engine::RectTransform>()) bot.TapOn(*rect);
    } else {
        controller.SetState<Gameplay::MenuState>();
    }
    for (int i = 0; i < 600 && !dynamic_cast<Gameplay::MenuState*>(controller.CurrentState().get()); ++i) frame();
    frame();
}
} // namespace

int RunPlayCommand(CommandLine& cl, std::ostream& out, std::ostream& err) {
    Bot::Mode mode = Bot::Mode::Best;
    const std::optional<int> level = cl.Int("--level");
    const std::optional<int> levels = cl.Int("--levels");
    if (levels && *levels < 1) cl.errors.push_back("--levels must be at least 1");
    if (cl.Has("--record") && cl.Get("--record").empty()) cl.errors.push_back("--record needs a file name");
    if (!Validate(cl, mode)) {
        err << "kestrun: " << cl.errors.front() << " -- " << Usage("play") << "\n";
        return 2;
    }

    // An explicit level without a data folder plays on a scratch save and leaves the player's alone.
    std::string dataDir = cl.Get("--data-dir");
    if (dataDir.empty() && !level) dataDir = engine::SaveStore::DefaultDirectory();
    HeadlessGame game(dataDir, level ? &*level : nullptr);
    std::unique_ptr<JournalRecorder> recorder;
    if (cl.Has("--record"))
        recorder = std::make_unique<JournalRecorder>(game.GetEngine(), HeadlessGame::Seed);
    LevelWatcher watcher;
    const Frames frame{game, watcher};

    const auto& scene = Kestrun::Content::GameScene::Current();
    Bot bot(mode);
    frame(); // the scene starts: the menu is built
    int status = 0;
    for (int played = 0; played < levels.value_or(1); ++played) {
        Gameplay::GameController* controller = scene.gameController;
        if (!controller) {
            err << "kestrun: the game scene has no game controller\n";
            status = 1;
            break;
        }
        WaitForMenu(frame);
        bot.Tap();
        std::optional<std::string> line;
        while (!line) {
            bot.Steer();
            frame();
            line = watcher.TakeLine();
        }
        bot.Release();
        out << *line << "\n";
        out.flush();
        const std::string result = watcher.LastResult();
        if (result == "timeout") break;
        // As a player would: continue (collecting the coins) or restart, then wait for the menu.
        if (result != "leave") ReturnToMenu(frame, bot, *controller, result == "win");
    }
    if (recorder && !recorder->WriteTo(cl.Get("--record"))) {
        err << "kestrun: could not write the journal " << cl.Get("--record") << "\n";
        return 1;
    }
    return status;
}

} // namespace kestrun_app
