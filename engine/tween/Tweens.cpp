/*
 * Turns each tween request into a slot of the running core and hands back a handle to it. Targets
 * of every value type are packed into a vec4, and the slot's kind says how to read both that
 * vector and the untyped subject pointer. Punches and shakes also fill a list of offsets from the
 * start value, while free-form tweens store a getter and a setter. Nothing here advances a tween.
 * Without a running core, creation logs an error and returns an empty handle, while the calls on
 * existing tweens quietly do nothing or return 0.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/AnchoredPositionTarget.h"
#include "engine/tween/ColorTarget.h"
#include "engine/tween/TweenCore.h"

namespace engine {
namespace {
using detail::TweenCore;
using detail::TweenKind;

// Used by the creating calls only. Those that complete, kill or count ask CurrentCore directly, so
// having no engine is no error for them.
TweenCore* Core() {
    TweenCore* core = detail::CurrentCore();
    if (!core) Log::Error("Tweens need a running engine");
    return core;
}

// Keeps x, y, z, w order by naming the members, since glm's quaternion constructor takes w first.
glm::vec4 Pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

// Common path for all tweens with a subject or an owner. `subject` loses its type here, so `kind`
// must match the pointer passed: a Transform for the transform kinds, a float for FloatRef, and so
// on. Only the end value is stored; no start value is read at this point.
Tween Make(TweenKind kind, void* subject, const Object* owner, const glm::vec4& end, float duration,
           std::uint8_t axis = 0) {
    TweenCore* core = Core();
    if (!core) return {};
    const std::uint32_t i = core->Create(kind, duration);
    auto& s = core->Slot(i);
    s.subject = subject;
    s.end = end;
    s.axis = axis;
    core->Bind(i, owner);
    return core->Handle(i);
}

// Files the tween under the Object that holds the transform, which is why the Transform overloads
// of Complete, Kill and Count look up that same Object.
Tween OnTransform(Transform& t, TweenKind kind, const glm::vec4& end, float duration, std::uint8_t axis = 0) {
    return Make(kind, &t, &t.Object(), end, duration, axis);
}

// A path tween on `t`; `fill` writes its points into the tween's own buffer.
template <class Fill>
Tween MakePath(TweenKind kind, Transform& t, float duration, bool snapping, Fill&& fill) {
    // The end value stays zero because path points are offsets from the start value.
    Tween h = OnTransform(t, kind, glm::vec4(0.0f), duration);
    // Covers the empty handle that comes back when no core runs; the points can only be written
    // once a live slot exists.
    if (TweenCore* core = detail::CurrentCore(); core && core->Find(h)) {
        fill(core->PathOf(h.Index()));
        core->Slot(h.Index()).snapping = snapping;
    }
    return h;
}

// Vibrato counts steps per second, rounded down: 10 over 0.5 s gives 5. The floor of two leaves
// room for one swing and the closing return, so 10 over 0.15 s gives 2 rather than 1.
int StepCount(int vibrato, float duration) {
    return std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
}

// The end times of `n` steps: later swings take longer, as a released spring settles (with
// `growing`), or all alike.
class StepTimes {
public:
    // The sum 1 + 2 + ... + n is the total weight when step i weighs i + 1. With n = 4 it is 10,
    // and the growing end times are 0.1, 0.3, 0.6 and 1; even steps would end at 0.25, 0.5, 0.75
    // and 1.
    StepTimes(int n, bool growing)
        : n_(n), growing_(growing), sum_(static_cast<float>(n) * static_cast<float>(n + 1) * 0.5f) {}
    // Called for i = 0, 1, ... n - 1 in turn.
    float Next(int i) {
        // Returned exactly, so rounding in the running sum cannot leave the path ending short of
        // the cycle.
        if (i == n_ - 1) return 1.0f;
        if (!growing_) return static_cast<float>(i + 1) / static_cast<float>(n_);
        // The running sum is why calls must come in order, without skips or repeats.
        acc_ += static_cast<float>(i + 1);
        return acc_ / sum_;
    }

private:
    int n_;
    bool growing_;
    float sum_;
    float acc_ = 0.0f;
};

// Swings alternate between the punch and its opposite while shrinking evenly. With 4 steps,
// elasticity 0.5 and a punch of 1, the offsets are 1, -0.375, 0.5 and 0.
void PunchPath(std::vector<detail::PathPoint>& path, const glm::vec3& punch, float duration, int vibrato,
               float elasticity) {
    // At 0 the odd steps come back to the start without crossing it; at 1 they swing back as far
    // as the decay allows.
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    const int n = StepCount(vibrato, duration);
    StepTimes times(n, true);
    for (int i = 0; i < n; ++i) {
        glm::vec3 offset(0.0f);
        // The last step keeps the zero offset, so the object ends where it started.
        if (i < n - 1) {
            const float decay = 1.0f - static_cast<float>(i) / static_cast<float>(n);
            offset = (i % 2 == 1) ? -punch * (elasticity * decay) : punch * decay;
        }
        path.push_back({offset, times.Next(i)});
    }
}

void ShakePath(std::vector<detail::PathPoint>& path, float duration, const glm::vec3& strength, int vibrato,
               float randomness, bool fadeOut) {
    const int n = StepCount(vibrato, duration);
    StepTimes times(n, fadeOut);
    // The first heading is drawn from the full circle; later ones are derived from it.
    float angle = Random::Range(0.0f, 360.0f);
    for (int i = 0; i < n; ++i) {
        glm::vec3 offset(0.0f);
        if (i < n - 1) {
            // Each jump heads roughly back across the start, turned by up to `randomness`.
            if (i > 0) angle = angle - 180.0f + Random::Range(-randomness, randomness);
            const float a = glm::radians(angle);
            glm::vec3 dir(std::cos(a), std::sin(a), 0.0f);
            // The heading lies in the XY plane, so this turn about Y is what gives the offset a z
            // part. It is drawn anew for each step and does not add up. With a randomness of 0 the
            // shake stays in the plane and flips between two opposite headings.
            const float yaw = glm::radians(Random::Range(-randomness, randomness));
            dir = glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * dir;
            // With 5 steps the fade runs 1, 0.8, 0.6, 0.4, and the fifth step is the return to
            // zero.
            const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
            // Strength multiplies per component, so a zero component keeps that axis still.
            offset = dir * strength * fade;
        }
        path.push_back({offset, times.Next(i)});
    }
}

// Declared without a body: a value type works only if it has a specialization both here and in
// UnpackValue, and the two must agree on component order.
template <class T>
glm::vec4 PackValue(const T& v);
template <>
glm::vec4 PackValue(const float& v) {
    return {v, 0.0f, 0.0f, 0.0f};
}
template <>
glm::vec4 PackValue(const glm::vec2& v) {
    return {v.x, v.y, 0.0f, 0.0f};
}
template <>
glm::vec4 PackValue(const glm::vec3& v) {
    return {v.x, v.y, v.z, 0.0f};
}
template <>
glm::vec4 PackValue(const Color& v) {
    return {v.r, v.g, v.b, v.a};
}

template <class T>
T UnpackValue(const glm::vec4& v);
template <>
float UnpackValue(const glm::vec4& v) {
    return v.x;
}
template <>
glm::vec2 UnpackValue(const glm::vec4& v) {
    return {v.x, v.y};
}
template <>
glm::vec3 UnpackValue(const glm::vec4& v) {
    return {v.x, v.y, v.z};
}
template <>
Color UnpackValue(const glm::vec4& v) {
    return {v.x, v.y, v.z, v.w};
}

// Wraps a typed getter and setter so the core deals in vec4 only. The subject is null because all
// access goes through these two functions.
template <class T>
Tween MakeCustom(const Object* owner, std::function<T()> getter, std::function<void(T)> setter, const T& to,
                 float duration) {
    // Checked before a slot is taken, since calling an empty std::function throws.
    if (!getter || !setter) {
        Log::Error("A tween needs both a getter and a setter");
        return {};
    }
    Tween h = Make(TweenKind::Custom, nullptr, owner, PackValue<T>(to), duration);
    if (TweenCore* core = detail::CurrentCore(); core && core->Find(h)) {
        auto& x = core->Extra(h.Index());
        // The functions are moved into the slot's cold data, so the tween owns whatever they
        // capture.
        x.get = [get = std::move(getter)] { return PackValue<T>(get()); };
        x.set = [put = std::move(setter)](const glm::vec4& v) { put(UnpackValue<T>(v)); };
    }
    return h;
}
} // namespace

Tween Tweens::Scale(Transform& t, const glm::vec3& to, float duration) {
    return OnTransform(t, TweenKind::LocalScale, glm::vec4(to, 0.0f), duration);
}

Tween Tweens::Scale(Transform& t, float uniform, float duration) { return Scale(t, glm::vec3(uniform), duration); }

Tween Tweens::Rotate(Transform& t, const glm::quat& to, float duration) {
    return OnTransform(t, TweenKind::Rotation, Pack(to), duration);
}

Tween Tweens::LocalRotate(Transform& t, const glm::quat& to, float duration) {
    return OnTransform(t, TweenKind::LocalRotation, Pack(to), duration);
}

// The direction becomes a rotation once, at the call; later changes to it are not followed.
Tween Tweens::FaceDirection(Transform& t, const glm::vec3& direction, float duration) {
    return Rotate(t, LookRotation(direction), duration);
}

Tween Tweens::Move(Transform& t, const glm::vec3& to, float duration) {
    return OnTransform(t, TweenKind::Position, glm::vec4(to, 0.0f), duration);
}

// Single-axis tweens keep their target in the first component whatever the axis, and the index 0,
// 1 or 2 picks x, y or z. MoveZ to 5 thus stores (5, 0, 0, 0) with axis 2.
Tween Tweens::MoveX(Transform& t, float to, float duration) {
    return OnTransform(t, TweenKind::PositionAxis, glm::vec4(to, 0, 0, 0), duration, 0);
}
Tween Tweens::MoveY(Transform& t, float to, float duration) {
    return OnTransform(t, TweenKind::PositionAxis, glm::vec4(to, 0, 0, 0), duration, 1);
}
Tween Tweens::MoveZ(Transform& t, float to, float duration) {
    return OnTransform(t, TweenKind::PositionAxis, glm::vec4(to, 0, 0, 0), duration, 2);
}

Tween Tweens::LocalMove(Transform& t, const glm::vec3& to, float duration) {
    return OnTransform(t, TweenKind::LocalPosition, glm::vec4(to, 0.0f), duration);
}

Tween Tweens::LocalMoveX(Transform& t, float to, float duration) {
    return OnTransform(t, TweenKind::LocalPositionAxis, glm::vec4(to, 0, 0, 0), duration, 0);
}
Tween Tweens::LocalMoveY(Transform& t, float to, float duration) {
    return OnTransform(t, TweenKind::LocalPositionAxis, glm::vec4(to, 0, 0, 0), duration, 1);
}
Tween Tweens::LocalMoveZ(Transform& t, float to, float duration) {
    return OnTransform(t, TweenKind::LocalPositionAxis, glm::vec4(to, 0, 0, 0), duration, 2);
}

Tween Tweens::PunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    // The lambda may capture by reference because MakePath runs it before returning.
    return MakePath(TweenKind::PathLocalScale, t, duration, false,
                    [&](auto& path) { PunchPath(path, punch, duration, vibrato, elasticity); });
}

Tween Tweens::PunchPosition(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity,
                            bool snapping) {
    return MakePath(TweenKind::PathLocalPosition, t, duration, snapping,
                    [&](auto& path) { PunchPath(path, punch, duration, vibrato, elasticity); });
}

Tween Tweens::ShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
    return MakePath(TweenKind::PathLocalPosition, t, duration, snapping,
                    [&](auto& path) { ShakePath(path, duration, strength, vibrato, randomness, fadeOut); });
}

Tween Tweens::ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness, bool snapping,
                            bool fadeOut) {
    return ShakePosition(t, duration, glm::vec3(strength), vibrato, randomness, snapping, fadeOut);
}

// Alpha sits in the fourth component, where a packed Color has it too. The cast yields null when
// the target is not also an Object, and the tween is then bound to no owner.
Tween Tweens::Fade(ColorTarget& target, float alpha, float duration) {
    return Make(TweenKind::Alpha, &target, dynamic_cast<const Object*>(&target), glm::vec4(0, 0, 0, alpha), duration);
}

Tween Tweens::ColorTo(ColorTarget& target, const engine::Color& to, float duration) {
    return Make(TweenKind::Color, &target, dynamic_cast<const Object*>(&target), glm::vec4(to.r, to.g, to.b, to.a),
                duration);
}

Tween Tweens::AnchorPosition(AnchoredPositionTarget& target, const glm::vec2& to, float duration) {
    return Make(TweenKind::AnchoredPosition, &target, dynamic_cast<const Object*>(&target), glm::vec4(to, 0, 0),
                duration);
}

// Keeps the address of `value`, so the variable must live as long as `owner`, whose lifetime is
// what guards the write.
Tween Tweens::Float(const Object* owner, float& value, float to, float duration) {
    return Make(TweenKind::FloatRef, &value, owner, glm::vec4(to, 0, 0, 0), duration);
}

Tween Tweens::To(const Object* owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                 float duration) {
    return MakeCustom<float>(owner, std::move(getter), std::move(setter), to, duration);
}

Tween Tweens::To(const Object* owner, std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                 const glm::vec2& to, float duration) {
    return MakeCustom<glm::vec2>(owner, std::move(getter), std::move(setter), to, duration);
}

Tween Tweens::To(const Object* owner, std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                 const glm::vec3& to, float duration) {
    return MakeCustom<glm::vec3>(owner, std::move(getter), std::move(setter), to, duration);
}

Tween Tweens::To(const Object* owner, std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                 const engine::Color& to, float duration) {
    return MakeCustom<engine::Color>(owner, std::move(getter), std::move(setter), to, duration);
}

// Starts with zero length and no owner; children, callbacks and intervals are added through the
// returned Sequence.
Sequence Tweens::NewSequence() {
    TweenCore* core = Core();
    if (!core) return {};
    return Sequence(core->Handle(core->Create(TweenKind::Sequence, 0.0f)));
}

// An Empty tween that changes nothing: its duration is the wait and its completion is the call. No
// owner is bound here, so what the callback captures has to outlast the wait.
Tween Tweens::DelayedCall(float seconds, TweenCallback callback, bool ignoreTimeScale) {
    TweenCore* core = Core();
    if (!core) return {};
    const std::uint32_t i = core->Create(TweenKind::Empty, seconds);
    core->Slot(i).unscaled = ignoreTimeScale;
    core->Extra(i).onComplete = std::move(callback);
    return core->Handle(i);
}

int Tweens::Complete(const Object* target, bool withCallbacks) {
    TweenCore* core = detail::CurrentCore();
    return core ? core->CompleteTarget(target, withCallbacks) : 0;
}

// Reaches all tweens filed under the transform's Object, not only those that move the transform.
int Tweens::Complete(const Transform& target, bool withCallbacks) { return Complete(&target.Object(), withCallbacks); }

int Tweens::Kill(const Object* target, bool complete) {
    TweenCore* core = detail::CurrentCore();
    return core ? core->KillTarget(target, complete) : 0;
}

int Tweens::Kill(const Transform& target, bool complete) { return Kill(&target.Object(), complete); }

int Tweens::Count(const Object* target, bool playingOnly) {
    TweenCore* core = detail::CurrentCore();
    return core ? core->CountTarget(target, playingOnly) : 0;
}

int Tweens::Count(const Transform& target, bool playingOnly) { return Count(&target.Object(), playingOnly); }

void Tweens::KillAll() {
    if (TweenCore* core = detail::CurrentCore()) core->KillAll();
}

int Tweens::TotalActive() {
    TweenCore* core = detail::CurrentCore();
    return core ? core->TotalActive() : 0;
}

} // namespace engine
