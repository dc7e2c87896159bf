/*
 * Listens to the game's state changes and hides world labels and level displays while a game-over
 * state lasts. What it hid is remembered in two lists, and every state change first restores from
 * them before deciding whether to hide again. Disabling the component restores too, so nothing
 * stays hidden without a listener to bring it back.
 */
#include "content/EndScreenTidy.h"

#include "engine/core/SceneObject.h"
#include "engine/render/WorldText.h"
#include "game/flow/GameController.h"
#include "game/flow/GameOverState.h"
#include "game/presentation/LevelDisplay.h"
#include "game/presentation/UIGameplayManager.h"
#include "screens/UIScreen.h"

namespace Kestrun::Content {
using Scripts::Systems::Gameplay::GameController;
using Scripts::Systems::Gameplay::GameOverState;

namespace {
// Yields null when either the manager or its controller is gone, so callers need only one check.
GameController* ControllerOf(const engine::Ref<Scripts::UI::Gameplay::UIGameplayManager>& ui) {
    auto* manager = ui.Get();
    return manager ? manager->gameController.Get() : nullptr;
}
} // namespace

void EndScreenTidy::OnEnabled() {
    // The result screen comes up in a frame of play: room for what it hides is made beforehand.
    hiddenLabels.reserve(kRoom);
    hiddenObjects.reserve(kRoom);
    if (GameController* gc = ControllerOf(ui)) gc->OnStateChanged.Add(this, &EndScreenTidy::HandleGameStateChange);
}

void EndScreenTidy::OnDisabled() {
    if (GameController* gc = ControllerOf(ui)) gc->OnStateChanged.Remove(this, &EndScreenTidy::HandleGameStateChange);
    Restore();
}

void EndScreenTidy::HandleGameStateChange(const std::shared_ptr<Scripts::Systems::StateMachine::State>& state) {
    // Runs before the check, so leaving the result brings everything back, and two game-over
    // states in a row start from empty lists.
    Restore();
    if (!dynamic_cast<const GameOverState*>(state.get())) return;
    for (engine::WorldText* label : engine::WorldText::All()) {
        // Labels that are already invisible are not recorded, so Restore does not show one that
        // something else had hidden.
        if (!label->visible) continue;
        label->visible = false;
        hiddenLabels.emplace_back(label);
    }
    auto* manager = ui.Get();
    if (auto* overlay = manager ? manager->gameplayScreen.Get() : nullptr) {
        overlay->Owner().ForEachComponentInChildren<Scripts::UI::Elements::LevelDisplay>(
            [&](Scripts::UI::Elements::LevelDisplay* display) { hiddenObjects.emplace_back(&display->Owner()); });
        // Switched off only after the walk has finished, so the hierarchy is not changed while it
        // is being visited.
        for (const auto& object : hiddenObjects) object.Get()->SetActive(false);
    }
}

void EndScreenTidy::Restore() {
    for (const auto& label : hiddenLabels)
        if (engine::WorldText* t = label.Get()) t->visible = true;
    hiddenLabels.clear();
    // Shown again, a level label reads the level it is now.
    for (const auto& object : hiddenObjects)
        if (engine::SceneObject* o = object.Get()) o->SetActive(true);
    hiddenObjects.clear();
}

} // namespace Kestrun::Content
