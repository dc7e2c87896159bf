#pragma once
#include "game/flow/GameOverCause.h"
#include "game/flow/State.h"

namespace Kestrun::Scripts::Systems::Gameplay {

/// The result of a level and its reward are on display.
class GameOverState : public StateMachine::State {
public:
    GameOverState(StateMachine::StateManager& manager, Gameplay::GameOverCause cause, int unitsSurvived);
    void OnStateEnter() override;

    const Gameplay::GameOverCause GameOverCause;
    const bool PlayerWon;
    const Gameplay::Reward Reward;
};

} // namespace Kestrun::Scripts::Systems::Gameplay
