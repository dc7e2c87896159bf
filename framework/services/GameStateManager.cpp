/*
 * Keeps the one current state and its change event together in a single static struct, which the
 * three accessors share.
 */
#include "framework/services/GameStateManager.h"

#include "engine/core/StaticState.h"

namespace Corvel::Scripts::Systems::GameStateSystem {
namespace {
struct State {
    GameState currentState = GameState::None;
    engine::Event<GameState> onGameStateChange;
    State() {
        onGameStateChange.Add([](GameState) {});
    }
};

State& S() { return engine::StaticState<State>::Get(); }
} // namespace

GameState GameStateManager::CurrentState() { return S().currentState; }

void GameStateManager::SetCurrentState(GameState state) {
    State& s = S();
    if (state == s.currentState) return;
    // Stored before the event is raised, so a handler that asks for CurrentState already gets the
    // new one.
    s.currentState = state;
    s.onGameStateChange.Invoke(state);
}

engine::Event<GameState>& GameStateManager::OnGameStateChange() { return S().onGameStateChange; }

} // namespace Corvel::Scripts::Systems::GameStateSystem
