#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "game/flow/GameOverCause.h"
#include "game/flow/ProgressChecker.h"
#include "game/flow/State.h"

namespace Kestrun::Scripts::Systems::Crowds {
class UserCrowdController;
}
namespace Kestrun::Scripts::Systems::LevelGeneration {
class LevelGenerator;
}

namespace Kestrun::Scripts::Systems::Gameplay {

/// The crowd runs; progress and play time are measured; the level is won or lost.
class GameplayState : public StateMachine::State {
public:
    static constexpr float WinHandOverDelay = 1.6f;

    GameplayState(StateMachine::StateManager& manager, Crowds::UserCrowdController* userCrowdController,
                  LevelGeneration::LevelGenerator* levelGenerator);

    void OnStateEnter() override;
    void Tick() override;
    void OnStateExit() override;

    /// The player leaves the level (the restart button): a win hand-over still pending no longer
    /// runs, so the level ends when the game returns to the menu and is reported as left.
    void Leave() { leaving = true; }

    Gameplay::ProgressChecker* ProgressChecker() const { return progressChecker.get(); }
    float TimePlayed() const { return timePlayed; }
    GameOverCause Cause() const { return gameOverCause; }

private:
    void HandleUnitCountChange(int current, int delta);
    void HandleFinish();

    const engine::Ref<Crowds::UserCrowdController> userCrowdController;
    const engine::Ref<LevelGeneration::LevelGenerator> levelGenerator;
    std::unique_ptr<Gameplay::ProgressChecker> progressChecker;
    float timePlayed = 0;
    GameOverCause gameOverCause = GameOverCause::Leave;
    /// Set while the win hand-over changes to the game-over state.
    bool handingOver = false;
    /// Set once the player has chosen to leave this run of the level.
    bool leaving = false;
};

} // namespace Kestrun::Scripts::Systems::Gameplay
