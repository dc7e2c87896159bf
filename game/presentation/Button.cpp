#include "game/presentation/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"

namespace Kestrun::Scripts::UI::Elements {

Button::Button() {
    // The game's flow attaches its actions when a screen comes up, in a frame of play.
    OnClicked.Reserve(kClickHandlers);
    OnClicked.Add([] {});
}

void Button::OnCreated() {
    if (!target) target = &Owner();
}

void Button::OnClick() {
    if (!OnClicked.Empty()) OnClicked.Invoke();
}

void Button::ScaleTo(float scale) {
    tween.Kill();
    engine::SceneObject* scaled = target ? target.Get() : &Owner();
    tween = engine::Tweens::Scale(scaled->GetTransform(), scale, AnimationDuration)
                .SetEase(engine::Ease::OutBack, Overshoot);
}

void Button::OnPointerDown(const engine::PointerEventData&) { ScaleTo(PressedScale); }

void Button::OnPointerUp(const engine::PointerEventData&) {
    ScaleTo(NormalScale);
    pointerClicked.Invoke();
    OnClick();
}

} // namespace Kestrun::Scripts::UI::Elements
