/*
 * Turns open and close requests into delayed switching of the panel together with its animations.
 * Toggle ignores a repeated request, cancels the pending step of the previous one and schedules
 * its own, so the latest request decides the final state. GetAllTweens has to run beforehand, as
 * it fills the list that opening and closing work through.
 */
#include "screens/UIScreen.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace Brindle::UI::Screen_System {
namespace {
// Walks depth first; a nested screen ends its branch, so nothing on or below it is collected,
// while `self` is let through as the root.
void Gather(const UIScreen& self, const engine::SceneObject& object,
            std::vector<engine::Ref<engine::TweenAnimation>>& out) {
    if (auto* screen = object.GetComponent<UIScreen>(); screen && screen != &self) return;
    if (auto* animation = object.GetComponent<engine::TweenAnimation>(); animation && animation->usedByScreen)
        out.emplace_back(animation);
    for (const engine::Transform* child : object.GetTransform().Children()) Gather(self, child->Object(), out);
}
} // namespace

void UIScreen::Toggle(bool on) {
    if (on == isOn) return;
    objectDisabling.Kill();
    objectEnabling.Kill();
    isOn = on;

    if (isOn) {
        onActivate.Invoke();
        objectEnabling = engine::Tweens::DelayedCall(openDelay, [self = engine::Ref<UIScreen>(this)] {
            if (self) self->Activate();
        });
        objectEnabling.SetTarget(this);
        return;
    }

    onDeactivate.Invoke();
    // An entrance still running is brought to its end first, so the backward run starts from the
    // open pose.
    CompleteScreenTweens();
    objectDisabling = engine::Tweens::DelayedCall(closeDelay, [self = engine::Ref<UIScreen>(this)] {
        if (self) self->Owner().SetActive(false);
    });
    objectDisabling.SetTarget(this);
    for (const auto& animation : tweens)
        if (animation && animation->tween.IsActive()) animation->tween.PlayBackwards();
}

void UIScreen::Toggle() { Toggle(!isOn); }

bool UIScreen::IsClosed() const { return !Owner().ActiveSelf(); }

void UIScreen::Activate() {
    Owner().SetActive(true);
    CompleteScreenTweens();
    for (const auto& animation : tweens) {
        if (!animation) continue;
        // An element switched on for the first time just now has not built its tween yet.
        animation->CreateTween().Restart(true);
    }
}

void UIScreen::CompleteScreenTweens() {
    for (const auto& animation : tweens)
        if (animation) engine::Tweens::Complete(animation->TweenTarget(), false);
}

void UIScreen::GetAllTweens() {
    std::vector<engine::Ref<engine::TweenAnimation>> found;
    Gather(*this, Owner(), found);
    tweens = std::move(found);
    // A flagged animation with delay 0.1 and duration 0.4 gives 0.5 s; one adding up to 0.2 leaves
    // the minimum of 0.3.
    float longest = MinimumCloseDelay;
    for (const auto& animation : tweens)
        if (animation->backDelay) longest = std::max(longest, animation->delay + animation->duration);
    closeDelay = longest;
}

void UIScreen::OnCreated() {
    // `isOn` starts false, so this request is not dropped as a repeat.
    if (Owner().ActiveSelf()) Toggle(true);
}

void UIScreen::OnDestroyed() {
    objectDisabling.Kill();
    objectEnabling.Kill();
}

} // namespace Brindle::UI::Screen_System
