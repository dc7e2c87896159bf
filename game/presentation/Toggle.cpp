/*
 * Keeps one on/off state and sends clicks, flips and direct sets through OnToggle(bool), which
 * stores the value before listeners hear of it and the two objects follow.
 */
#include "game/presentation/Toggle.h"

#include "engine/core/SceneObject.h"

namespace Kestrun::Scripts::UI::Elements {

void Toggle::OnEnabled() { RefreshGraphics(); }

void Toggle::OnClick() {
    if (!OnClicked.Empty()) OnClicked.Invoke();
    OnToggle();
}

void Toggle::OnToggle() { OnToggle(!isOn); }

void Toggle::OnToggle(bool value) {
    isOn = value;
    OnToggled.Invoke(value);
    RefreshGraphics();
}

void Toggle::RefreshGraphics() {
    if (on) on->SetActive(isOn);
    if (off) off->SetActive(!isOn);
}

} // namespace Kestrun::Scripts::UI::Elements
