/*
 * Declares a state that acts only on entry, through a movement pointer that it does not own and
 * that may be null.
 */
#pragma once
#include "game/flow/State.h"

namespace Kestrun::Scripts::Systems::Crowds {

class IControllable;

/// The crowd stands still.
class StateCrowdIdle : public StateMachine::State {
public:
    StateCrowdIdle(StateMachine::StateManager& owner, IControllable* controllable)
        : State(owner), movement(controllable) {}
    void OnStateEnter() override;

private:
    IControllable* movement;
};

} // namespace Kestrun::Scripts::Systems::Crowds
