/*
 * Sets up the top-level state machine and opens the menu when the scene starts. Only the menu and
 * gameplay states are registered here; GameplayState builds a GameOverState itself when a level
 * ends, since that one carries the result.
 */
#include "game/flow/GameController.h"

#include "game/crowds/StateCrowdIdle.h"
#include "game/crowds/StateCrowdRunning.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameplayState.h"
#include "game/flow/MenuState.h"
#include "game/flow/PendingReward.h"
#include "game/level/LevelGenerator.h"

namespace Kestrun::Scripts::Systems::Gameplay {

void GameController::InitializeStates() {
    // Taken once, when the states are created; MenuState puts the crowd back on this point at each
    // entry.
    const glm::vec3 spawn = userCrowdController ? userCrowdController->GetTransform().Position() : glm::vec3(0.0f);
    AddState<MenuState>(spawn, userCrowdController.Get(), levelGenerator.Get(), cameraFollow.Get());
    AddState<GameplayState>(userCrowdController.Get(), levelGenerator.Get());
}

void GameController::OnSceneStart() {
    // A reward won by an earlier run that ended before paying it.
    PendingReward::PayLeftover();
    // Has to come before the menu, whose entry already starts level generation.
    if (levelGenerator && userCrowdController) levelGenerator->Initialize(&userCrowdController->GetTransform());
    SetState<MenuState>();
}

void GameController::ToggleCrowdMovement(bool value) {
    if (!userCrowdController) return;
    if (value)
        userCrowdController->SetState<Crowds::StateCrowdRunning>();
    else
        userCrowdController->SetState<Crowds::StateCrowdIdle>();
}

} // namespace Kestrun::Scripts::Systems::Gameplay
