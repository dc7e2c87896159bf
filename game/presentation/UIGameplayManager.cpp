/*
 * Runs the cycle of menu, gameplay, game over and back to the menu in reaction to the controller's
 * state changes. Each state's step opens its screen and attaches one action to that screen's
 * button; the action detaches itself, closes the screen and asks the controller for the next
 * state, at once when starting and otherwise after a delay, behind the transition. The handler
 * keys tie an attached action to its button, and `pendingReward` carries the coins from the win
 * step to the continue action. References are checked at each use, so an unset one skips its part.
 */
#include "game/presentation/UIGameplayManager.h"

#include "engine/save/SaveBatch.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "framework/services/CurrencyManager.h"
#include "framework/services/CurrencySettings.h"
#include "framework/services/GameCurrencyManager.h"
#include "game/flow/GameController.h"
#include "game/flow/GameOverState.h"
#include "game/flow/GameplayState.h"
#include "game/flow/MenuState.h"
#include "game/flow/PendingReward.h"
#include "game/presentation/Button.h"
#include "game/presentation/DragInput.h"
#include "screens/UIScreen.h"

namespace Kestrun::Scripts::UI::Gameplay {
using namespace Systems::Gameplay;
using Corvel::Scripts::Systems::GameCurrencySystem::CurrencyManager;
using Corvel::Scripts::Systems::GameCurrencySystem::CurrencyType;
using Corvel::Scripts::Systems::GameCurrencySystem::GameCurrencyManager;

void UIGameplayManager::OnEnabled() {
    if (auto* gc = gameController.Get()) gc->OnStateChanged.Add(this, &UIGameplayManager::HandleGameStateChange);
}

void UIGameplayManager::OnDisabled() {
    if (auto* gc = gameController.Get()) gc->OnStateChanged.Remove(this, &UIGameplayManager::HandleGameStateChange);
}

// Removes the handler remembered in `key` before adding the new one, so entering a state again
// without its button having been used still leaves one handler, and a click runs the action once.
void UIGameplayManager::Attach(engine::Event<>& callback, engine::HandlerKey& key, std::function<void()> action) {
    callback.Remove(key);
    key = callback.Add(std::move(action));
}

// Empties the whole event, not only the handler under `key`, so a listener added elsewhere to the
// same button event goes too. The key is reset because it no longer refers to a handler.
void UIGameplayManager::ClearFlowActions(engine::Event<>& callback, engine::HandlerKey& key) {
    callback.Clear();
    key = {};
}

void UIGameplayManager::Toggle(engine::Ref<Brindle::UI::Screen_System::UIScreen>& screen, bool on) {
    if (auto* s = screen.Get()) s->Toggle(on);
}

// A null state or one of another type matches no cast and leaves the screens as they are.
void UIGameplayManager::HandleGameStateChange(const std::shared_ptr<Systems::StateMachine::State>& state) {
    Systems::StateMachine::State* s = state.get();
    if (dynamic_cast<MenuState*>(s)) {
        MenuStep();
    } else if (auto* gameplay = dynamic_cast<GameplayState*>(s)) {
        GameplayStep(gameplay->ProgressChecker());
    } else if (auto* over = dynamic_cast<GameOverState*>(s)) {
        GameOverStep(over->PlayerWon, over->Reward.CoinCount);
    }
}

void UIGameplayManager::MenuStep() {
    if (auto* drag = startButton.Get()) Attach(drag->OnPressDown, startKey, [this] { StartAction(); });
    Toggle(menuScreen, true);
}

void UIGameplayManager::StartAction() {
    // Detached before the state changes, so a second press cannot start the level again.
    if (auto* drag = startButton.Get()) ClearFlowActions(drag->OnPressDown, startKey);
    Toggle(menuScreen, false);
    if (auto* gc = gameController.Get()) gc->SetState<GameplayState>();
}

void UIGameplayManager::GameplayStep(ProgressChecker* progress) {
    if (auto* b = restartButton.Get()) Attach(b->OnClicked, restartKey, [this] { RestartAction(); });
    if (progress) {
        // The handler captures a reference to the image instead of `this`, so it does not depend
        // on this manager, and an update after the image is gone is ignored.
        engine::Ref<engine::UIImage> fill = progressFIll;
        progress->OnProgressUpdate.Add([fill](float value) {
            if (auto* image = fill.Get()) image->fillAmount = value;
        });
    }
    Toggle(gameplayScreen, true);
}

void UIGameplayManager::RestartAction() {
    if (auto* b = restartButton.Get()) ClearFlowActions(b->OnClicked, restartKey);
    Toggle(gameplayScreen, false);
    if (auto* gc = gameController.Get()) {
        gc->ToggleCrowdMovement(false);
        // The menu comes only after the transition; the level is left now, so a win that the
        // finish is still handing over must not arrive in between.
        if (auto* playing = dynamic_cast<GameplayState*>(gc->CurrentState().get())) playing->Leave();
    }
    Toggle(transition, true);
    BackToMenu();
}

// The manager may be destroyed during the wait, so the call holds a reference and checks it. The
// menu state is set before the transition is told to close, so the switch happens behind it.
void UIGameplayManager::BackToMenu() {
    engine::Ref<UIGameplayManager> self(this);
    engine::Tweens::DelayedCall(RestartDelay, [self] {
        if (UIGameplayManager* m = self.Get()) {
            if (auto* gc = m->gameController.Get()) gc->SetState<MenuState>();
            m->Toggle(m->transition, false);
        }
    });
}

void UIGameplayManager::GameOverStep(bool playerWon, int coins) {
    // Restart belongs to the level: the overlay stays clickable while it closes, and a restart
    // from there would bring the menu up under the win or lose screen.
    if (auto* b = restartButton.Get()) ClearFlowActions(b->OnClicked, restartKey);
    Toggle(gameplayScreen, false);
    if (playerWon) {
        // ContinueAction switches the reward text off, so each win has to switch it on again.
        if (auto* text = rewardText.Get()) text->Owner().SetActive(true);
        Toggle(winScreen, true);
        if (auto* text = rewardText.Get())
            text->text = "+" + GameCurrencyManager::GetDisplayString(static_cast<float>(coins));
        pendingReward = coins;
        if (auto* b = continueButton.Get()) Attach(b->OnClicked, continueKey, [this] { ContinueAction(); });
    } else {
        Toggle(loseScreen, true);
        if (auto* b = lostRestartButton.Get()) Attach(b->OnClicked, lostRestartKey, [this] { LostRestartAction(); });
    }
}

void UIGameplayManager::ContinueAction() {
    Toggle(winScreen, false);
    if (auto* b = continueButton.Get()) ClearFlowActions(b->OnClicked, continueKey);
    // The currency animation gets the reward text's position, or the origin without one; it is
    // read before the text is switched off.
    glm::vec3 from(0.0f);
    if (auto* text = rewardText.Get()) {
        if (auto* rect = text->Owner().GetComponent<engine::RectTransform>()) from = rect->WorldPosition();
        text->Owner().SetActive(false);
    }
    const auto& currencies = CurrencyManager::CurrencyByType();
    // Without a default currency nothing is paid and the pending reward is not taken.
    if (auto it = currencies.find(CurrencyType::Default); it != currencies.end() && it->second) {
        // The coins enter the stored balance as they leave the reward, in one write.
        engine::SaveBatch batch;
        it->second->AddCurrencyAnimated(static_cast<float>(pendingReward), from);
        PendingReward::Take(pendingReward);
    }
    engine::Ref<UIGameplayManager> self(this);
    engine::Tweens::DelayedCall(ContinueTransitionDelay, [self] {
        if (UIGameplayManager* m = self.Get()) m->Toggle(m->transition, true);
    });
    engine::Tweens::DelayedCall(ContinueMenuDelay, [self] {
        if (UIGameplayManager* m = self.Get()) {
            if (auto* gc = m->gameController.Get()) gc->SetState<MenuState>();
            m->Toggle(m->transition, false);
        }
    });
}

void UIGameplayManager::LostRestartAction() {
    Toggle(loseScreen, false);
    Toggle(transition, true);
    if (auto* b = lostRestartButton.Get()) ClearFlowActions(b->OnClicked, lostRestartKey);
    BackToMenu();
}

} // namespace Kestrun::Scripts::UI::Gameplay
