#pragma once
#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class AnchoredPositionTarget;
class ColorTarget;
class Object;
class Transform;

/// Creates tweens on the running engine and acts on all tweens of a target.
///
/// Tweens on a Transform are filed under its SceneObject; tweens on a ColorTarget or
/// AnchoredPositionTarget under the implementing component; free-form tweens under `owner`.
/// A tween is killed, without callbacks, when that object is destroyed, and never touches it
/// afterwards. Tweens advance in the frame loop after routines; scaled time unless SetUpdate(true).
class Tweens {
public:
    // Transform tweens. Scale and rotation "Local" are the transform's own values; Move is world.
    static Tween Scale(Transform& transform, const glm::vec3& to, float duration);
    static Tween Scale(Transform& transform, float uniform, float duration);
    static Tween Rotate(Transform& transform, const glm::quat& to, float duration);
    static Tween LocalRotate(Transform& transform, const glm::quat& to, float duration);
    /// Turns (world rotation) to LookRotation(direction).
    static Tween FaceDirection(Transform& transform, const glm::vec3& direction, float duration);
    static Tween Move(Transform& transform, const glm::vec3& to, float duration);
    static Tween MoveX(Transform& transform, float to, float duration);
    static Tween MoveY(Transform& transform, float to, float duration);
    static Tween MoveZ(Transform& transform, float to, float duration);
    static Tween LocalMove(Transform& transform, const glm::vec3& to, float duration);
    static Tween LocalMoveX(Transform& transform, float to, float duration);
    static Tween LocalMoveY(Transform& transform, float to, float duration);
    static Tween LocalMoveZ(Transform& transform, float to, float duration);

    /// Local scale shoots toward scale + `punch` and springs back, `vibrato` swings a second,
    /// `elasticity` (0..1) how far each swing passes the start. Ends where it started.
    static Tween PunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    /// As PunchScale, on the local position.
    static Tween PunchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f, bool snapping = false);
    /// Local position jumps about its start up to `strength` per axis, `vibrato` times a second,
    /// each jump turned by up to `randomness` degrees from the opposite of the last; with
    /// `fadeOut` the jumps die away toward the end. Ends where it started.
    static Tween ShakePosition(Transform& transform, float duration, const glm::vec3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static Tween ShakePosition(Transform& transform, float duration, float strength = 1.0f, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

    // Colour and anchored position through the interfaces UI components implement.
    static Tween Fade(ColorTarget& target, float alpha, float duration);
    static Tween ColorTo(ColorTarget& target, const engine::Color& to, float duration);
    static Tween AnchorPosition(AnchoredPositionTarget& target, const glm::vec2& to, float duration);

    /// A float in memory owned by `owner` (nullptr: the caller keeps it alive).
    static Tween Float(const Object* owner, float& value, float to, float duration);
    /// Free-form tweens through a getter and setter, bound to `owner` for lifetime and filing.
    static Tween To(const Object* owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration);
    static Tween To(const Object* owner, std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                    const glm::vec2& to, float duration);
    static Tween To(const Object* owner, std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                    const glm::vec3& to, float duration);
    static Tween To(const Object* owner, std::function<engine::Color()> getter,
                    std::function<void(engine::Color)> setter, const engine::Color& to, float duration);

    /// An empty sequence, playing (it starts with its first frame).
    static Sequence NewSequence();
    /// Calls `callback` once after `seconds`, by default in unscaled time (so also when paused
    /// by a time scale of 0). Kill the handle to cancel it; SetTarget ties it to an object.
    static Tween DelayedCall(float seconds, TweenCallback callback, bool ignoreTimeScale = true);

    /// Every live tween filed under `target` (not those inside sequences). Return the number affected.
    static int Complete(const Object* target, bool withCallbacks = false);
    static int Complete(const Transform& target, bool withCallbacks = false);
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const Transform& target, bool complete = false);
    static int Count(const Object* target, bool playingOnly = false);
    static int Count(const Transform& target, bool playingOnly = false);
    /// Kills every tween, sequence and delayed call.
    static void KillAll();
    /// Live top-level tweens, sequences and delayed calls.
    static int TotalActive();
};

} // namespace engine
