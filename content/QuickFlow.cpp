/*
 * Listens for presses while enabled and turns each into a change of game state, chosen by the type
 * of the current one.
 */
#include "content/QuickFlow.h"

#include "game/flow/GameController.h"
#include "game/flow/GameOverState.h"
#include "game/flow/GameplayState.h"
#include "game/flow/MenuState.h"
#include "game/presentation/DragInput.h"

namespace Kestrun::Content {
using namespace Scripts::Systems::Gameplay;

void QuickFlow::OnEnabled() {
    if (dragInput) dragInput->OnPressDown.Add(this, &QuickFlow::HandlePress);
}

void QuickFlow::OnDisabled() {
    if (dragInput) dragInput->OnPressDown.Remove(this, &QuickFlow::HandlePress);
}

void QuickFlow::HandlePress() {
    if (!gameController) return;
    auto state = gameController->CurrentState().get();
    // A press in any other state, a running level included, changes nothing.
    if (dynamic_cast<MenuState*>(state))
        gameController->SetState<GameplayState>();
    else if (dynamic_cast<GameOverState*>(state))
        gameController->SetState<MenuState>();
}

void QuickFlow::Restart() {
    if (!gameController || !dynamic_cast<GameplayState*>(gameController->CurrentState().get())) return;
    // The crowd's movement is switched off first, while the level is still the current state.
    gameController->ToggleCrowdMovement(false);
    gameController->SetState<MenuState>();
}

} // namespace Kestrun::Content
