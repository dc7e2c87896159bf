#pragma once
#include "engine/core/Event.h"
#include "framework/services/GameState.h"

namespace Corvel::Scripts::Systems::GameStateSystem {

/// The one global game state, announced on every change.
class GameStateManager {
public:
    static GameState CurrentState();
    /// Stores a new state and raises OnGameStateChange with it; the current state again does nothing.
    static void SetCurrentState(GameState state);

    /// Raised with the new state after every change; starts holding a do-nothing handler.
    static engine::Event<GameState>& OnGameStateChange();
};

} // namespace Corvel::Scripts::Systems::GameStateSystem
