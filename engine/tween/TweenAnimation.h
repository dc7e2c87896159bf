#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

/// One authored animation of a scene element: what to animate, to which value, how long, when
/// and how. It builds its tween when the element starts (or at once through CreateTween) and, by
/// default, keeps it after it completes so it can be replayed forward, backward and restarted.
class TweenAnimation : public Component {
public:
    enum class AnimationType {
        Move,           // world position to `endValue`
        LocalMove,      // local position to `endValue`
        Scale,          // local scale to `endValue`
        Rotate,         // world rotation to the Euler angles `endValue` (degrees)
        LocalRotate,    // local rotation to the Euler angles `endValue` (degrees)
        Fade,           // alpha to `endFloat` through a ColorTarget
        AnchorPosition, // anchored position to (`endValue`.x, `endValue`.y) through an AnchoredPositionTarget
    };

    AnimationType animationType = AnimationType::Scale;
    /// The component changed: its object's transform, or the component itself as a ColorTarget or
    /// AnchoredPositionTarget. Empty: this object (and its first component implementing the interface).
    Ref<Component> target;
    glm::vec3 endValue{1.0f};
    float endFloat = 0.0f;
    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = kDefaultEase;
    float overshoot = kDefaultOvershoot;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    /// The end value is an offset from where the element is when the tween starts.
    bool isRelative = false;
    /// The element jumps to the end value when the tween is built and animates back to where it was.
    bool isFrom = false;
    bool autoPlay = true;
    bool autoKill = false;
    bool ignoreTimeScale = false;

    /// This animation belongs to the open and close of the enclosing screen.
    bool usedByScreen = false;
    /// Closing that screen waits until this animation has had time to play back.
    bool backDelay = false;

    /// Raised each time the tween completes playing forward.
    Event<> onComplete;

    /// The built tween; inactive before the element starts.
    Tween tween;

    /// Builds the tween now unless it exists (or rebuilds it with `regenerate`). Returns it.
    Tween CreateTween(bool regenerate = false);
    /// The object the tween is filed under, for Tweens::Complete/Kill/Count: `target` when set,
    /// else this object (or, for Fade and AnchorPosition, the component found on it).
    const Object* TweenTarget() const;

protected:
    void OnSceneStart() override;
    void OnDestroyed() override;

private:
    const Object* ResolvedTarget(Component*& interfaceOwner) const;
};

} // namespace engine
