/*
 * Brings the game back to the start of a level whenever the menu is entered, with the crowd idle
 * at its spawn point and the generator reset and started again.
 */
#include "game/flow/MenuState.h"

#include "game/crowds/Crowd.h"
#include "game/crowds/StateCrowdIdle.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameData.h"
#include "game/level/LevelGenerator.h"
#include "game/presentation/CameraFollow.h"

namespace Kestrun::Scripts::Systems::Gameplay {

MenuState::MenuState(StateMachine::StateManager& owner, glm::vec3 spawn, Crowds::UserCrowdController* controller,
                     LevelGeneration::LevelGenerator* generator, CameraFollow* camera)
    : State(owner), spawnPoint(spawn), userCrowdController(controller), levelGenerator(generator),
      cameraFollow(camera) {}

void MenuState::OnStateEnter() {
    if (userCrowdController) {
        userCrowdController->SetState<Crowds::StateCrowdIdle>();
        userCrowdController->GetTransform().SetPosition(spawnPoint);
    }
    if (levelGenerator) levelGenerator->ResetGeneration();
    if (userCrowdController && userCrowdController->GetCrowd()) {
        Crowds::Crowd* crowd = userCrowdController->GetCrowd();
        // Emptied first so that survivors of the last run are not carried over: 12 units become 1,
        // not 13.
        crowd->RemoveAllUnits();
        crowd->AddUnits(1);
    }
    // Read at each entry, so a win on level 3, which GameOverState has stored as 4, starts level
    // 4, while a loss starts level 3 again.
    if (levelGenerator) levelGenerator->StartLevelGeneration(GameData::CurrentLevel->Value());
    if (cameraFollow) cameraFollow->UpdatePosition(true);
}

} // namespace Kestrun::Scripts::Systems::Gameplay
