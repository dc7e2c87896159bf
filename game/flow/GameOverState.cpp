#include "game/flow/GameOverState.h"

#include "engine/core/WrappingMath.h"
#include "game/flow/GameData.h"

namespace Kestrun::Scripts::Systems::Gameplay {

GameOverState::GameOverState(StateMachine::StateManager& owner, Gameplay::GameOverCause cause, int unitsSurvived)
    : State(owner), GameOverCause(cause), PlayerWon(cause == Gameplay::GameOverCause::Win), Reward(unitsSurvived) {}

void GameOverState::OnStateEnter() {
    if (PlayerWon) GameData::CurrentLevel->SetValue(engine::WrappingIncrement(GameData::CurrentLevel->Value()));
}

} // namespace Kestrun::Scripts::Systems::Gameplay
