#pragma once
#include "engine/core/Object.h"
#include "game/flow/StateManager.h"

namespace Kestrun::Scripts::Systems::Crowds {
class UserCrowdController;
}
namespace Kestrun::Scripts::Systems::LevelGeneration {
class LevelGenerator;
}

namespace Kestrun::Scripts::Systems::Gameplay {

class CameraFollow;

/// The game's driver: menu, gameplay and game-over states; win, loss, reward and level reports.
class GameController : public StateMachine::StateManager {
public:
    engine::Ref<Crowds::UserCrowdController> userCrowdController;
    engine::Ref<LevelGeneration::LevelGenerator> levelGenerator;
    engine::Ref<CameraFollow> cameraFollow;

    /// Running (true) or idle (false) for the player's crowd.
    void ToggleCrowdMovement(bool value);

protected:
    void InitializeStates() override;
    void OnSceneStart() override;
};

} // namespace Kestrun::Scripts::Systems::Gameplay
