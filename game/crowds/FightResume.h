#pragma once
#include "engine/core/Object.h"

namespace Kestrun::Scripts::Systems::StateMachine {
class StateManager;
}

namespace Kestrun::Scripts::Systems::Crowds {

class Crowd;

/// After a won fight the crowd waits 1.5 s of unscaled time, closes ranks and runs on. The
/// resume only happens while the crowd still stands in the idle state the fight left it in: a
/// restart (or anything else that changed its state meanwhile) cancels it.
class FightResume {
public:
    static constexpr float Delay = 1.5f;
    /// Enters idle on `manager` and schedules the resume.
    static void EnterIdleAndScheduleResume(StateMachine::StateManager& manager, Crowd* crowd);
};

} // namespace Kestrun::Scripts::Systems::Crowds
