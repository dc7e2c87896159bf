/*
 * Ties a state to its machine through a Ref, which Manager() reads afresh on each call.
 */
#include "game/flow/State.h"

#include "game/flow/StateManager.h"

namespace Kestrun::Scripts::Systems::StateMachine {

State::State(StateManager& owner) : manager(&owner) {}

StateManager* State::Manager() const { return manager.Get(); }

} // namespace Kestrun::Scripts::Systems::StateMachine
