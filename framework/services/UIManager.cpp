/*
 * Connects the screens below one UI root to the global game state. Creation indexes them by state,
 * subscribes, then requests Menu; from there each state change arrives through the event and
 * switches the panels. Destruction ends the subscription.
 */
#include "framework/services/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/services/GameStateManager.h"

namespace Corvel::Scripts::UI {
using Systems::GameStateSystem::GameState;
using Systems::GameStateSystem::GameStateManager;
using Systems::GameStateSystem::GameStateName;

void UIManager::OnCreated() {
    // Filled locally and moved into the member only once complete, so a duplicate state leaves the
    // member map untouched.
    std::map<GameState, engine::Ref<UIScreen>> found;
    for (UIScreen* screen : Owner().GetComponentsInChildren<UIScreen>(true)) {
        if (!found.emplace(screen->State(), engine::Ref<UIScreen>(screen)).second) {
            // An authoring error: this manager stays out of the game state altogether.
            engine::Log::Error("UI manager " + Owner().Name() + " has two screens for the state " +
                               GameStateName(screen->State()));
            return;
        }
    }
    screens = std::move(found);
    // Subscribed before the state is set, so the change to Menu reaches this manager too.
    GameStateManager::OnGameStateChange().Add(this, &UIManager::HandleGameStateChange);
    listening = true;
    GameStateManager::SetCurrentState(GameState::Menu);
}

void UIManager::OnDestroyed() {
    if (listening) GameStateManager::OnGameStateChange().Remove(this, &UIManager::HandleGameStateChange);
    listening = false;
}

void UIManager::HandleGameStateChange(GameState gameState) {
    auto it = screens.find(gameState);
    // A state without a screen leaves the panels as they are.
    if (it == screens.end()) return;
    for (auto& [state, screen] : screens)
        if (screen) screen->Owner().SetActive(false);
    if (it->second) it->second->Owner().SetActive(true);
}

} // namespace Corvel::Scripts::UI
