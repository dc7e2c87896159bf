/*
 * Opens or closes a panel in delayed steps and drives its gathered animations. Opening switches
 * the object on before building and playing each animation, while closing plays the active ones
 * back at once and switches the object off at the end. The requested state is not recorded, so
 * each request schedules its step anew.
 */
#include "screens/Screen.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"

namespace Brindle::UI::Screen_System {

void Screen::Toggle(bool isOn) {
    // The steps are never cancelled, but must not reach a screen destroyed meanwhile.
    const engine::Ref<Screen> self(this);
    if (isOn) {
        engine::Tweens::DelayedCall(OpenDelay, [self] {
            if (!self) return;
            self->Owner().SetActive(true);
            for (const auto& animation : self->tweens)
                if (animation) animation->CreateTween().PlayForward();
        });
        return;
    }
    objectDisabling = engine::Tweens::DelayedCall(CloseDelay, [self] {
        if (self) self->Owner().SetActive(false);
    });
    for (const auto& animation : tweens)
        if (animation && animation->tween.IsActive()) animation->tween.PlayBackwards();
}

void Screen::GetAllTweens() {
    tweens.clear();
    for (auto* animation : Owner().GetComponentsInChildren<engine::TweenAnimation>(false))
        tweens.emplace_back(animation);
}

void Screen::OnCreated() {
    if (!isClosed) Toggle(true);
}

} // namespace Brindle::UI::Screen_System
