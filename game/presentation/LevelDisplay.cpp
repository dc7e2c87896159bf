/*
 * Keeps a label in step with the shared current-level counter, writing it when enabled and again
 * at each change until disabled.
 */
#include "game/presentation/LevelDisplay.h"

#include <string>

#include "game/flow/GameData.h"

namespace Kestrun::Scripts::UI::Elements {
using Systems::Gameplay::GameData;

void LevelDisplay::OnCreated() {
    if (!text) text = GetComponent<engine::UIText>();
}

void LevelDisplay::OnEnabled() {
    // Changes made while the display was disabled went unheard, so the label is brought up to date
    // first.
    RefreshText();
    if (GameData::CurrentLevel) GameData::CurrentLevel->OnValueChanged.Add(this, &LevelDisplay::RefreshText);
}

void LevelDisplay::OnDisabled() {
    if (GameData::CurrentLevel) GameData::CurrentLevel->OnValueChanged.Remove(this, &LevelDisplay::RefreshText);
}

void LevelDisplay::RefreshText(std::int32_t) {
    // Without a label or a counter, nothing is written.
    if (!text || !GameData::CurrentLevel) return;
    text->SetText("Level " + std::to_string(GameData::CurrentLevel->Value()));
}

} // namespace Kestrun::Scripts::UI::Elements
