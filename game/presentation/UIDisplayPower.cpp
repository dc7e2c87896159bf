/*
 * Mirrors a crowd's unit count into a text label while enabled.
 */
#include "game/presentation/UIDisplayPower.h"

#include <string>

#include "engine/render/WorldText.h"
#include "game/crowds/CrowdBase.h"

namespace Kestrun::Scripts::UI {

void UIDisplayPower::OnCreated() {
    if (back && crowd) back->backgroundColor = crowd->colorSettings->uiColor;
}

void UIDisplayPower::OnEnabled() {
    if (!crowd) return;
    crowd->OnUnitCountChange.Add(this, &UIDisplayPower::UpdateText);
    // The event reports only later changes, so the current count is written here.
    UpdateText(crowd->UnitCount(), 0);
}

void UIDisplayPower::OnDisabled() {
    if (crowd) crowd->OnUnitCountChange.Remove(this, &UIDisplayPower::UpdateText);
}

void UIDisplayPower::UpdateText(int value, int) {
    if (text) text->text = std::to_string(value);
    // Hiding by scale leaves the label listening, so it reappears when the count rises above 0.
    GetTransform().SetLocalScale(value <= 0 ? 0.0f : 1.0f);
}

} // namespace Kestrun::Scripts::UI
