/*
 * Builds a tween from a component's authored fields, aimed at the chosen component or at this
 * object, and ties its lifetime to the component. CreateTween picks the factory for the animation
 * type, then applies the timing, target and callback settings to the handle it got. Scene start
 * builds the tween unless an earlier CreateTween call left an active one, and destruction kills
 * it.
 */
#include "engine/tween/TweenAnimation.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/AnchoredPositionTarget.h"
#include "engine/tween/ColorTarget.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {
// An explicit target is the sole candidate: when it lacks the interface the result is null, with
// no search of this object's components. Without one, the first matching component in list order
// wins.
template <class I>
I* FindInterface(Component* explicitTarget, const SceneObject& self, Component*& found) {
    if (explicitTarget) {
        found = explicitTarget;
        return dynamic_cast<I*>(explicitTarget);
    }
    for (const auto& c : self.Components()) {
        if (auto* i = dynamic_cast<I*>(c.get())) {
            found = c.get();
            return i;
        }
    }
    found = nullptr;
    return nullptr;
}
} // namespace

const Object* TweenAnimation::TweenTarget() const {
    Component* found = nullptr;
    return ResolvedTarget(found);
}

const Object* TweenAnimation::ResolvedTarget(Component*& interfaceOwner) const {
    interfaceOwner = nullptr;
    if (Component* t = target.Get()) return t;
    switch (animationType) {
    case AnimationType::Fade: FindInterface<ColorTarget>(nullptr, Owner(), interfaceOwner); break;
    case AnimationType::AnchorPosition: FindInterface<AnchoredPositionTarget>(nullptr, Owner(), interfaceOwner); break;
    default: break;
    }
    // With no component found, the tween is filed under the owning object itself.
    return interfaceOwner ? static_cast<const Object*>(interfaceOwner) : &Owner();
}

Tween TweenAnimation::CreateTween(bool regenerate) {
    if (tween.IsActive()) {
        if (!regenerate) return tween;
        tween.Kill();
    }
    tween = {};
    // A stale target ends here with an inactive handle; no tween is built on this object in its
    // place.
    if (target.IsStale()) return tween;

    Component* explicitTarget = target.Get();
    Transform& transform = explicitTarget ? explicitTarget->GetTransform() : GetTransform();
    // The authored angles are in degrees, while glm builds a quaternion from radians.
    const glm::quat euler(glm::radians(endValue));
    Component* found = nullptr;
    switch (animationType) {
    case AnimationType::Move: tween = Tweens::Move(transform, endValue, duration); break;
    case AnimationType::LocalMove: tween = Tweens::LocalMove(transform, endValue, duration); break;
    case AnimationType::Scale: tween = Tweens::Scale(transform, endValue, duration); break;
    case AnimationType::Rotate: tween = Tweens::Rotate(transform, euler, duration); break;
    case AnimationType::LocalRotate: tween = Tweens::LocalRotate(transform, euler, duration); break;
    case AnimationType::Fade:
        if (auto* c = FindInterface<ColorTarget>(explicitTarget, Owner(), found))
            tween = Tweens::Fade(*c, endFloat, duration);
        else
            Log::Error("TweenAnimation on " + Owner().Name() + " has nothing to fade");
        break;
    case AnimationType::AnchorPosition:
        if (auto* a = FindInterface<AnchoredPositionTarget>(explicitTarget, Owner(), found))
            tween = Tweens::AnchorPosition(*a, glm::vec2(endValue.x, endValue.y), duration);
        else
            Log::Error("TweenAnimation on " + Owner().Name() + " has nothing to move by anchored position");
        break;
    }
    // Also reached when no interface was found: there is nothing to configure then.
    if (!tween.IsActive()) return tween;

    // The callback holds a checked reference instead of a bare pointer, so it does nothing once
    // this component is gone.
    tween.SetDelay(delay)
        .SetEase(ease, overshoot)
        .SetLoops(loops, loopType)
        .SetUpdate(ignoreTimeScale)
        .SetAutoKill(autoKill)
        .SetTarget(TweenTarget())
        .SetRelative(isRelative)
        .OnComplete([self = Ref<TweenAnimation>(this)] {
            if (self) self->onComplete.Invoke();
        });
    // From comes last because it reads and moves the target at once and marks the tween started
    // up, after which SetRelative has no effect. The jump happens even when autoPlay is off or a
    // delay is set.
    if (isFrom) tween.From(isRelative);
    if (!autoPlay) tween.Pause();
    return tween;
}

void TweenAnimation::OnSceneStart() {
    if (!tween.IsActive()) CreateTween();
}

// The tween may be filed under another object that outlives this component, so it is ended
// explicitly.
void TweenAnimation::OnDestroyed() { tween.Kill(); }

} // namespace engine
