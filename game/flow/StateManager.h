#pragma once
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/flow/State.h"

namespace Kestrun::Scripts::Systems::StateMachine {

/// A generic state machine component. Argument-free states are registered once by class in
/// InitializeStates; states carrying per-use data are handed to SetState directly and dropped
/// once they are neither current nor held by anyone else.
class StateManager : public engine::Component {
public:
    using StateMap = std::unordered_map<std::type_index, std::shared_ptr<State>>;

    /// Changes to the registered state of class T.
    template <class T>
    void SetState() {
        static_assert(std::is_base_of_v<State, T>, "T must be a State");
        SetState(std::type_index(typeid(T)));
    }
    /// Changes to the state registered under `stateType`; an unknown class is reported and nothing changes.
    void SetState(std::type_index stateType);
    /// Exits the current state, makes `state` current, enters it, then raises OnStateChanged with it.
    /// There is no identity test: the current state is exited and entered again.
    void SetState(std::shared_ptr<State> state);

    /// The active state; none until the first SetState.
    std::shared_ptr<State> CurrentState() const { return currentState; }
    /// How many changes the machine has made; a later value means the state changed since.
    unsigned long long ChangeCount() const { return changeCount; }

    /// Raised after every change with the state that was entered (re-entrant changes made inside
    /// OnStateEnter are announced first).
    engine::Event<const std::shared_ptr<State>&> OnStateChanged;

protected:
    /// Runs InitializeStates; an override must still make sure it runs.
    void OnCreated() override;
    /// Creates the argument-free states with this machine as their manager and registers them.
    virtual void InitializeStates() = 0;
    /// Ticks the current state, if any.
    void OnFrame() override;

    StateMap& StateByType() { return stateByType; }
    /// Creates a T(*this, args...) and registers it under its own class.
    template <class T, class... A>
    T& AddState(A&&... args) {
        static_assert(std::is_base_of_v<State, T>, "T must be a State");
        auto state = std::make_shared<T>(*this, std::forward<A>(args)...);
        T& ref = *state;
        stateByType[std::type_index(typeid(T))] = std::move(state);
        return ref;
    }

private:
    StateMap stateByType;
    std::shared_ptr<State> currentState;
    unsigned long long changeCount = 0;
};

} // namespace Kestrun::Scripts::Systems::StateMachine
