/*
 * Puts a state machine into idle and schedules a delayed callback that sets it running again,
 * unless its state changed in between.
 */
#include "game/crowds/FightResume.h"

#include "engine/tween/Tweens.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/StateCrowdIdle.h"
#include "game/crowds/StateCrowdRunning.h"
#include "game/flow/StateManager.h"

namespace Kestrun::Scripts::Systems::Crowds {

void FightResume::EnterIdleAndScheduleResume(StateMachine::StateManager& manager, Crowd* crowd) {
    manager.SetState<StateCrowdIdle>();
    // Taken after SetState, so the count already includes the change to idle and only later
    // changes cancel the resume.
    const auto changesAtIdle = manager.ChangeCount();
    engine::Ref<StateMachine::StateManager> machine(&manager);
    engine::Ref<Crowd> survivors(crowd);
    engine::Tweens::DelayedCall(Delay, [machine, survivors, changesAtIdle] {
        StateMachine::StateManager* m = machine.Get();
        if (!m || m->ChangeCount() != changesAtIdle) return;
        // A crowd that has gone skips only the regrouping; the machine still goes on to run.
        if (Crowd* c = survivors.Get()) c->RepositionUnits();
        m->SetState<StateCrowdRunning>();
    });
}

} // namespace Kestrun::Scripts::Systems::Crowds
