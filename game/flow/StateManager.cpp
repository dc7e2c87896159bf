#include "game/flow/StateManager.h"

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace Kestrun::Scripts::Systems::StateMachine {

void StateManager::OnCreated() { InitializeStates(); }

void StateManager::OnFrame() {
    // Held for the call: a Tick that changes state may drop the last other owner of this one.
    if (std::shared_ptr<State> state = currentState) state->Tick();
}

void StateManager::SetState(std::type_index stateType) {
    auto it = stateByType.find(stateType);
    if (it == stateByType.end()) {
        engine::Log::Error("State of type: " + engine::ShortTypeName(stateType) + " not found in state dictionary!");
        return;
    }
    SetState(it->second);
}

void StateManager::SetState(std::shared_ptr<State> state) {
    if (!state) {
        engine::Log::Error("StateManager on \"" + Owner().Name() + "\" was asked to change to no state; ignored");
        return;
    }
    // Both ends are held locally, so a change made from inside OnStateExit or OnStateEnter cannot
    // free a state while one of its hooks is still running.
    if (std::shared_ptr<State> previous = currentState) previous->OnStateExit();
    currentState = state;
    ++changeCount;
    state->OnStateEnter();
    OnStateChanged.Invoke(state);
}

} // namespace Kestrun::Scripts::Systems::StateMachine
