/*
 * Runs one attempt at a level, from the crowd's start to a loss, a win or a return to the menu.
 * Entry resets the run's fields and subscribes to the crowd's events; exit reports the result and
 * unsubscribes, so the two must stay paired. Losing the last unit changes to GameOverState at
 * once, while reaching the finish does so after WinHandOverDelay. The handlers leave the outcome
 * in gameOverCause for OnStateExit, which runs inside the SetState call that replaces this state.
 */
#include "game/flow/GameplayState.h"

#include "engine/core/RecycledMemory.h"
#include "engine/core/Time.h"
#include "engine/core/WrappingMath.h"
#include "engine/tween/Tweens.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/LevelFinishEvent.h"
#include "framework/services/LevelStartEvent.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/StateCrowdIdle.h"
#include "game/crowds/StateCrowdRunning.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameData.h"
#include "game/flow/GameOverState.h"
#include "game/flow/StateManager.h"
#include "game/level/LevelGenerator.h"
#include "game/level/TileHolderFinish.h"

namespace Kestrun::Scripts::Systems::Gameplay {
using namespace Corvel::Scripts::Systems::AnalyticsSystem;

GameplayState::GameplayState(StateMachine::StateManager& owner, Crowds::UserCrowdController* controller,
                             LevelGeneration::LevelGenerator* generator)
    : State(owner), userCrowdController(controller), levelGenerator(generator) {}

void GameplayState::OnStateEnter() {
    engine::SceneObject* crowdObject = userCrowdController ? &userCrowdController->Owner() : nullptr;
    const float start = crowdObject ? crowdObject->GetTransform().Position().z : 0.0f;
    const float finish = levelGenerator ? levelGenerator->FinishPoint() : 0.0f;
    // Both ends are read once per run, so the generator must know its finish point before this
    // state is entered.
    progressChecker = std::make_unique<Gameplay::ProgressChecker>(start, finish, crowdObject);
    // One registered object serves every run, so the outcome and flags of the previous one are
    // cleared here.
    gameOverCause = GameOverCause::Leave;
    handingOver = false;
    leaving = false;
    if (userCrowdController) {
        userCrowdController->SetState<Crowds::StateCrowdRunning>();
        if (auto* crowd = userCrowdController->GetCrowd())
            crowd->OnUnitCountChange.Add(this, &GameplayState::HandleUnitCountChange);
        userCrowdController->OnReachedFinish.Add(this, &GameplayState::HandleFinish);
    }
    // Raised before the event is filled, so this attempt is included: a stored count of 4 is
    // reported as 5 at both start and finish.
    GameData::TotalLevelStarted->SetValue(engine::WrappingIncrement(GameData::TotalLevelStarted->Value()));
    timePlayed = 0;
    LevelStartEvent event;
    event.LevelNumber = GameData::CurrentLevel->Value();
    event.LevelCount = GameData::TotalLevelStarted->Value();
    event.LevelRandom = false;
    AnalyticsManager::SendEvent(event);
}

void GameplayState::Tick() {
    if (progressChecker) progressChecker->Update();
    // This state stays current during the win delay, so that wait counts as play time too.
    timePlayed += engine::Time::DeltaTime();
}

void GameplayState::OnStateExit() {
    // Reaching the finish makes the level a win only once its hand-over runs; a level left in
    // the window before that (a restart) is played again, so it is reported as left.
    if (gameOverCause == GameOverCause::Win && !handingOver) gameOverCause = GameOverCause::Leave;
    LevelFinishEvent event;
    // Still the level just played: GameOverState advances the number in OnStateEnter, which the
    // machine calls after this exit.
    event.LevelNumber = GameData::CurrentLevel->Value();
    event.LevelCount = GameData::TotalLevelStarted->Value();
    const float progress = progressChecker ? progressChecker->Progress() : 0.0f;
    // A win reports 100 whatever was measured; otherwise the fraction is cut off, so a progress of
    // 0.567 gives 56.
    event.Progress = gameOverCause == GameOverCause::Win ? 100 : static_cast<std::int32_t>(progress * 100.0f);
    event.Result = GameOverCauseName(gameOverCause);
    event.Time = static_cast<std::int32_t>(timePlayed);
    event.LevelRandom = false;
    AnalyticsManager::SendEvent(event);
    // MenuState empties the crowd on entry; with the handlers gone by then, that cannot be taken
    // for a loss.
    if (userCrowdController) {
        if (auto* crowd = userCrowdController->GetCrowd())
            crowd->OnUnitCountChange.Remove(this, &GameplayState::HandleUnitCountChange);
        userCrowdController->OnReachedFinish.Remove(this, &GameplayState::HandleFinish);
    }
    progressChecker.reset();
}

void GameplayState::HandleUnitCountChange(int current, int) {
    if (current != 0) return;
    // Set before the change of state, because OnStateExit reads it during that call.
    gameOverCause = GameOverCause::Lose;
    Manager()->SetState(engine::MakeRecycled<GameOverState>(*Manager(), GameOverCause::Lose, 0));
}

void GameplayState::HandleFinish() {
    gameOverCause = GameOverCause::Win;
    if (userCrowdController) userCrowdController->SetState<Crowds::StateCrowdIdle>();
    if (levelGenerator)
        if (auto* finish = levelGenerator->FinishTile()) finish->ActivateReward();
    // The hand-over belongs to this run of the level: a restart (which leaves at once and changes
    // the state only after its transition) or any other change of the game's state inside the
    // window cancels it, so a left level is never reported as won.
    StateMachine::StateManager* machine = Manager();
    // Compared as well as the current state, because this same object can be left and entered
    // again within the delay: the state would match, but the count would have grown.
    const auto changesAtFinish = machine->ChangeCount();
    engine::Ref<StateMachine::StateManager> machineRef(machine);
    engine::Ref<Crowds::UserCrowdController> controllerRef(userCrowdController);
    engine::Tweens::DelayedCall(WinHandOverDelay, [this, machineRef, controllerRef, changesAtFinish] {
        StateMachine::StateManager* m = machineRef.Get();
        // The order matters: `leaving` is a member of this state, so it is read only after the
        // machine is known to exist and to hold this state as its current one.
        if (!m || m->ChangeCount() != changesAtFinish || m->CurrentState().get() != this || leaving) return;
        Crowds::UserCrowdController* c = controllerRef.Get();
        // Counted when the delay ends, not at the finish: 12 units at that moment earn 120 coins.
        const int units = c && c->GetCrowd() ? c->GetCrowd()->UnitCount() : 0;
        // Must precede SetState, whose call to OnStateExit would otherwise turn the win into a
        // Leave.
        handingOver = true;
        m->SetState(engine::MakeRecycled<GameOverState>(*m, gameOverCause, units));
    });
}

} // namespace Kestrun::Scripts::Systems::Gameplay
