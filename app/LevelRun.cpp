/*
 * Plays levels with a bot by running frames until the game's state changes. PlayLevel waits for
 * the menu, presses to start, then steers and asks LevelOver after each frame; ReturnToMenu then
 * brings the game back so the next level can begin. The waits are capped at 600 frames, so a
 * screen that does not appear cannot hang the run.
 */
#include "app/LevelRun.h"

#include <cmath>

#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "app/QuitSignals.h"
#include "content/GameScene.h"
#include "engine/platform/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameController.h"
#include "game/flow/GameOverState.h"
#include "game/flow/GameplayState.h"
#include "game/flow/MenuState.h"
#include "game/presentation/Button.h"
#include "game/presentation/DragInput.h"
#include "game/presentation/UIGameplayManager.h"

namespace kestrun_app {
using namespace Kestrun::Scripts::Systems;

double LevelOutcome::Seconds() const {
    // For example, 100 frames are 1.6667 seconds, which becomes 166.67, then 167, then 1.67.
    return std::round(static_cast<double>(frames) * HeadlessGame::FrameTime * 100.0) / 100.0;
}

bool LevelOver(const Gameplay::GameController& controller, bool& started, LevelOutcome& outcome) {
    auto state = controller.CurrentState();
    if (dynamic_cast<Gameplay::GameplayState*>(state.get())) started = true;
    if (auto* over = dynamic_cast<Gameplay::GameOverState*>(state.get())) {
        outcome.result = over->PlayerWon ? "win" : "lose";
        outcome.survivors = over->PlayerWon ? over->Reward.CoinCount / 10 : 0;
        outcome.coins = over->Reward.CoinCount;
        return true;
    }
    // The menu is still the current state before the level starts, so it counts as leaving only
    // after gameplay has been seen.
    if (started && dynamic_cast<Gameplay::MenuState*>(state.get())) {
        outcome.result = "leave";
        return true;
    }
    return false;
}

void WaitForMenu(HeadlessGame& game) {
    const auto& scene = Kestrun::Content::GameScene::Current();
    if (!scene.dragInput) return;
    const glm::vec2 centre(static_cast<float>(engine::Screen::Width()) * 0.5f,
                           static_cast<float>(engine::Screen::Height()) * 0.4f);
    // Waits until the press point hits the drag surface itself, because anything lying over it
    // would take the tap.
    for (int i = 0; i < 600 && engine::EventSystem::Raycast(centre) != &scene.dragInput->Owner(); ++i) game.Frame();
}

LevelOutcome PlayLevel(HeadlessGame& game, Bot& bot, Gameplay::GameController& controller) {
    LevelOutcome outcome;
    WaitForMenu(game);
    bot.Tap();
    bool started = false;
    for (; outcome.frames < kLevelTimeoutFrames; ++outcome.frames) {
        if (QuitSignals::Requested()) break; // the run is being ended
        bot.Steer();
        game.Frame();
        if (LevelOver(controller, started, outcome)) {
            // The break skips the loop's own increment, so the frame that ended the level is
            // counted here.
            ++outcome.frames;
            break;
        }
    }
    bot.Release();
    return outcome;
}

void ReturnToMenu(HeadlessGame& game, Bot& bot, Gameplay::GameController& controller, bool won) {
    auto* ui = Kestrun::Content::GameScene::Current().ui;
    Kestrun::Scripts::UI::Elements::Button* button = nullptr;
    if (ui) button = won ? ui->continueButton.Get() : ui->lostRestartButton.Get();
    for (int i = 0; i < 600 && button && !button->Owner().ActiveInHierarchy(); ++i) game.Frame();
    if (button && button->Owner().ActiveInHierarchy()) {
        if (auto* rect = button->Owner().GetComponent<engine::RectTransform>()) bot.TapOn(*rect);
    } else {
        // Without a visible button to press, the menu state is set directly.
        controller.SetState<Gameplay::MenuState>();
    }
    for (int i = 0; i < 600 && !dynamic_cast<Gameplay::MenuState*>(controller.CurrentState().get()); ++i) game.Frame();
    // LevelWatcher spends one frame settling after the menu is back; this frame keeps the two in
    // step.
    game.Frame();
}

} // namespace kestrun_app
