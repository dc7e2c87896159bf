#include "framework/services/GameStateManager.h"

#include "engine/core/Statics.h"

namespace Corvel::Scripts::Systems::GameStateSystem {
namespace {
struct State {
    GameState currentState = GameState::None;
    engine::Event<GameState> onGameStateChange;
    State() { onGameStateChange.Add([](GameState) {}); }
};

void ResetState();

State& S() {
    static State state;
    static const bool registered = (engine::Statics::Register(&ResetState), true);
    (void)registered;
    return state;
}

void ResetState() { S() = State{}; }
} // namespace

GameState GameStateManager::CurrentState() { return S().currentState; }

void GameStateManager::SetCurrentState(GameState state) {
    State& s = S();
    if (state == s.currentState) return;
    s.currentState = state;
    s.onGameStateChange.Invoke(state);
}

engine::Event<GameState>& GameStateManager::OnGameStateChange() { return S().onGameStateChange; }

} // namespace Corvel::Scripts::Systems::GameStateSystem
