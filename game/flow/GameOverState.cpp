#include "game/flow/GameOverState.h"

#include "engine/core/WrappingMath.h"
#include "engine/save/SaveBatch.h"
#include "game/flow/GameData.h"
#include "game/flow/PendingReward.h"

namespace Kestrun::Scripts::Systems::Gameplay {

GameOverState::GameOverState(StateMachine::StateManager& owner, Gameplay::GameOverCause cause, int unitsSurvived)
    : State(owner), GameOverCause(cause), PlayerWon(cause == Gameplay::GameOverCause::Win), Reward(unitsSurvived) {}

void GameOverState::OnStateEnter() {
    if (!PlayerWon) return;
    // The next level and this one's coins are stored in one write: a kill from here on can
    // neither skip the level unpaid nor pay it twice.
    engine::SaveBatch batch;
    GameData::CurrentLevel->SetValue(engine::WrappingIncrement(GameData::CurrentLevel->Value()));
    PendingReward::Record(Reward.CoinCount);
}

} // namespace Kestrun::Scripts::Systems::Gameplay
