#pragma once
#include "engine/core/Component.h"
#include "framework/services/GameState.h"

namespace Corvel::Scripts::UI {

/// Marks a panel as the screen shown in one global game state (see UIManager).
class UIScreen : public engine::Component {
public:
    /// Authored: the state in which this panel is shown.
    Systems::GameStateSystem::GameState state = Systems::GameStateSystem::GameState::None;

    Systems::GameStateSystem::GameState State() const { return state; }
};

} // namespace Corvel::Scripts::UI
