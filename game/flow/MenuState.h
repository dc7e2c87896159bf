/*
 * Declares the start-screen state, which does all its work on entry and keeps the empty Tick and
 * OnStateExit of State.
 */
#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/flow/State.h"

namespace Kestrun::Scripts::Systems::Crowds {
class UserCrowdController;
}
namespace Kestrun::Scripts::Systems::LevelGeneration {
class LevelGenerator;
}

namespace Kestrun::Scripts::Systems::Gameplay {

class CameraFollow;

/// The level is built and the crowd waits on the start screen.
class MenuState : public StateMachine::State {
public:
    MenuState(StateMachine::StateManager& manager, glm::vec3 spawnPoint,
              Crowds::UserCrowdController* userCrowdController, LevelGeneration::LevelGenerator* levelGenerator,
              CameraFollow* cameraFollow);
    void OnStateEnter() override;

private:
    // Fixed at construction, so each return to the menu uses the same place however far the last
    // run went.
    const glm::vec3 spawnPoint;
    // This and the two Refs below may be empty; OnStateEnter tests each one and skips its steps.
    const engine::Ref<Crowds::UserCrowdController> userCrowdController;
    const engine::Ref<LevelGeneration::LevelGenerator> levelGenerator;
    const engine::Ref<CameraFollow> cameraFollow;
};

} // namespace Kestrun::Scripts::Systems::Gameplay
