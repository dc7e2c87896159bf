#include "app/PlayCommand.h"

#include <cmath>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/Bot.h"
#include "app/CommandLine.h"
#include "app/CommandOutput.h"
#include "app/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/platform/AnalyticsParameters.h"
#include "engine/save/SaveStore.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/IAnalyticsEvent.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"
#include "game/flow/GameOverState.h"
#include "game/flow/GameplayState.h"
#include "game/flow/MenuState.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/presentation/Button.h"
#include "game/presentation/DragInput.h"
#include "game/presentation/UIGameplayManager.h"

namespace kestrun_app {
using namespace Kestrun::Scripts::Systems;
namespace AnalyticsSystem = Corvel::Scripts::Systems::AnalyticsSystem;
using json = nlohmann::ordered_json;

namespace {
constexpr long long kTimeoutFrames = 10LL * 60 * 60; // ten minutes of game time at 60 fps

json Value(const engine::AnalyticsValue& v) {
    return std::visit([](const auto& x) { return json(x); }, v);
}

bool Validate(CommandLine& cl, Bot::Mode& mode) {
    if (cl.Has("--bot") && !Bot::ParseMode(cl.Get("--bot"), mode))
        cl.errors.push_back("--bot must be best, left, right or idle");
    if (!cl.Has("--headless")) cl.errors.push_back("play needs --headless (the window is `kestrun` alone)");
    return cl.errors.empty();
}
// Until the menu takes a press on the drag surface (the transition has gone).
void WaitForMenu(HeadlessGame& game) {
    const auto& scene = Kestrun::Content::GameScene::Current();
    if (!scene.dragInput) return;
    const glm::vec2 centre(static_cast<float>(engine::Screen::Width()) * 0.5f,
                           static_cast<float>(engine::Screen::Height()) * 0.4f);
    for (int i = 0; i < 600 && engine::EventSystem::Raycast(centre) != &scene.dragInput->Owner(); ++i) game.Frame();
}

// Presses the win or lose screen's button once it is shown, and runs until the menu is back.
void ReturnToMenu(HeadlessGame& game, Bot& bot, Gameplay::GameController& controller, bool won) {
    auto* ui = Kestrun::Content::GameScene::Current().ui;
    Kestrun::Scripts::UI::Elements::Button* button = nullptr;
    if (ui) button = won ? ui->continueButton.Get() : ui->lostRestartButton.Get();
    for (int i = 0; i < 600 && button && !button->Owner().ActiveInHierarchy(); ++i) game.Frame();
    if (button && button->Owner().ActiveInHierarchy()) {
        if (auto* rect = button->Owner().GetComponent<engine::RectTransform>()) bot.TapOn(*rect);
    } else {
        controller.SetState<Gameplay::MenuState>();
    }
    for (int i = 0; i < 600 && !dynamic_cast<Gameplay::MenuState*>(controller.CurrentState().get()); ++i) game.Frame();
    game.Frame();
}
} // namespace

int RunPlayCommand(CommandLine& cl, std::ostream& out, std::ostream& err) {
    Bot::Mode mode = Bot::Mode::Best;
    const std::optional<int> level = cl.Int("--level");
    const std::optional<int> levels = cl.Int("--levels");
    if (levels && *levels < 1) cl.errors.push_back("--levels must be at least 1");
    if (!Validate(cl, mode)) {
        err << "kestrun: " << cl.errors.front() << " -- " << Usage("play") << "\n";
        return 2;
    }

    // An explicit level without a data folder plays on a scratch save and leaves the player's alone.
    std::string dataDir = cl.Get("--data-dir");
    if (dataDir.empty() && !level) dataDir = engine::SaveStore::DefaultDirectory();
    HeadlessGame game(dataDir, level ? &*level : nullptr);

    json events = json::array();
    AnalyticsSystem::AnalyticsManager::Subscribe<AnalyticsSystem::IAnalyticsEvent>(
        [&events](const AnalyticsSystem::IAnalyticsEvent& e) {
            json parameters = json::object();
            for (const auto& [key, value] : e.GetEventParameters()) parameters[key] = Value(value);
            events.push_back(json{{"name", e.GetEventName()}, {"parameters", parameters}});
        });

    const auto& scene = Kestrun::Content::GameScene::Current();
    Bot bot(mode);
    game.Frame(); // the scene starts: the menu is built
    for (int played = 0; played < levels.value_or(1); ++played) {
        Gameplay::GameController* controller = scene.gameController;
        if (!controller) {
            err << "kestrun: the game scene has no game controller\n";
            return 1;
        }
        events = json::array();
        const int levelNumber = Gameplay::GameData::CurrentLevel->Value();
        WaitForMenu(game);
        bot.Tap();
        long long frames = 0;
        std::string result = "timeout";
        int survivors = 0, coins = 0;
        bool started = false;
        for (; frames < kTimeoutFrames; ++frames) {
            bot.Steer();
            game.Frame();
            auto state = controller->CurrentState();
            if (dynamic_cast<Gameplay::GameplayState*>(state.get())) started = true;
            if (auto* over = dynamic_cast<Gameplay::GameOverState*>(state.get())) {
                result = over->PlayerWon ? "win" : "lose";
                survivors = over->PlayerWon ? over->Reward.CoinCount / 10 : 0;
                coins = over->Reward.CoinCount;
                ++frames;
                break;
            }
            if (started && dynamic_cast<Gameplay::MenuState*>(state.get())) {
                result = "leave";
                ++frames;
                break;
            }
        }
        bot.Release();
        json line;
        line["level"] = levelNumber;
        line["result"] = result;
        line["survivors"] = survivors;
        line["coins"] = coins;
        line["seconds"] = std::round(static_cast<double>(frames) * HeadlessGame::FrameTime * 100.0) / 100.0;
        line["frames"] = frames;
        line["events"] = events;
        out << line.dump() << "\n";
        // A reader that cannot get the lines must not see success; the store keeps the progress.
        if (!FlushOutput(out, err)) return 1;
        if (result == "timeout") break;
        // As a player would: continue (collecting the coins) or restart, then wait for the menu.
        if (result != "leave") ReturnToMenu(game, bot, *controller, result == "win");
    }
    return 0;
}

} // namespace kestrun_app
