#pragma once
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/services/GameState.h"
#include "framework/services/UIScreen.h"

namespace Corvel::Scripts::UI {

/// On a UI root: collects the framework screens below it when created and shows exactly the
/// screen of the current global state. Being created sets the state to Menu.
class UIManager : public engine::Component {
public:
    /// Listener of GameStateManager::OnGameStateChange.
    void HandleGameStateChange(Systems::GameStateSystem::GameState gameState);

    /// The registered screens by state.
    const std::map<Systems::GameStateSystem::GameState, engine::Ref<UIScreen>>& Screens() const { return screens; }

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    std::map<Systems::GameStateSystem::GameState, engine::Ref<UIScreen>> screens;
    bool listening = false;
};

} // namespace Corvel::Scripts::UI
