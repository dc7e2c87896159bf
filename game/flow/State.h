#pragma once
#include "engine/core/Object.h"

namespace Kestrun::Scripts::Systems::StateMachine {

class StateManager;

/// One state of a StateManager: a plain object that knows its machine. The machine calls
/// OnStateEnter when it becomes current, Tick every frame while current, OnStateExit on leaving.
class State {
public:
    explicit State(StateManager& manager);
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    virtual void OnStateEnter() {}
    virtual void Tick() {}
    virtual void OnStateExit() {}

protected:
    /// The machine this state belongs to (nullptr once it has been destroyed); states use it to
    /// request the next state.
    StateManager* Manager() const;

private:
    engine::Ref<StateManager> manager;
};

} // namespace Kestrun::Scripts::Systems::StateMachine
