/*
 * Turns a press and its release into one click, clearing the press before handlers run.
 */
#include "engine/ui/UIButton.h"

namespace engine {

void UIButton::OnPointerDown(const PointerEventData&) { pressed_ = interactable; }

void UIButton::OnPointerUp(const PointerEventData&) {
    const bool click = pressed_ && interactable;
    pressed_ = false;
    if (click) onClick.Invoke();
}

} // namespace engine
