#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/InlineFunction.h"

#include "engine/tween/Ease.h"

namespace engine {

class Object;

/// A tween's or sequence's callback; its captures (up to four checked references) are kept inline.
using TweenCallback = InlineFunction<void(), 104>;

/// How a looping tween starts its next cycle: from the beginning, or by running back.
enum class LoopType { Restart, Yoyo };

/// A handle on a tween (or sequence, or delayed call) of the running engine. It holds a slot
/// index and a serial, so a handle whose tween was killed (or finished and auto-killed) simply
/// reads as inactive and every operation on it does nothing. Copy it freely.
///
/// A new tween plays at once (its delay first) and is killed when it completes, unless
/// SetAutoKill(false). Its start value is read when it starts running, after its delay.
/// A tween placed in a sequence is driven by the sequence: its own controls do nothing.
class Tween {
public:
    Tween() = default;

    /// Seconds to wait before the first run; replayed by Restart(true).
    Tween SetDelay(float seconds) const;
    /// `overshoot` shapes the Back eases.
    Tween SetEase(Ease ease, float overshoot = kDefaultOvershoot) const;
    /// Number of cycles; -1 loops forever (such a tween never completes).
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    /// True: advances by unscaled time, unaffected by the time scale.
    Tween SetUpdate(bool ignoreTimeScale) const;
    /// False keeps the tween after it completes, so it can be played backward or restarted.
    Tween SetAutoKill(bool autoKill) const;
    /// The object the tween is filed under (for Tweens::Complete/Kill/Count); the tween is also
    /// killed when this object is destroyed. Tweens made on a transform or component start with
    /// that object as their target.
    Tween SetTarget(const Object* target) const;
    /// The end value is read as an offset from the start value (a rotation is applied after it).
    Tween SetRelative(bool relative = true) const;
    /// Turns the tween around: the target jumps to the given end value now and runs back to the
    /// value it has now. With `relative` the jump is by the end value from where it is.
    Tween From(bool relative = false) const;
    /// Runs each time the tween reaches its end playing forward (not on Kill, nor Complete(false)).
    Tween OnComplete(TweenCallback callback) const;

    /// Resumes in the current direction.
    void Play() const;
    void PlayForward() const;
    /// Runs back toward the start and stops there (it does not complete).
    void PlayBackwards() const;
    void Pause() const;
    /// Back to the start value and plays forward, waiting the delay again when `includeDelay`.
    void Restart(bool includeDelay = true) const;
    /// Back to the start value and paused.
    void Rewind(bool includeDelay = true) const;
    /// Jumps to the end; OnComplete and sequence callbacks run only `withCallbacks`.
    /// An auto-kill tween is then killed. Does nothing to an endlessly looping tween.
    void Complete(bool withCallbacks = false) const;
    /// Removes the tween; with `complete` it first jumps to the end with its callbacks.
    void Kill(bool complete = false) const;
    /// Jumps to `seconds` (loops included) without callbacks, then plays or pauses.
    void Goto(float seconds, bool andPlay = false) const;

    /// True until the tween is killed (auto-killed, or its target destroyed).
    bool IsActive() const;
    bool IsPlaying() const;
    /// True while it stands at its end after playing forward.
    bool IsComplete() const;
    bool IsBackwards() const;
    /// Length of one cycle, or of all cycles (infinity when looping forever); 0 when inactive.
    float Duration(bool includeLoops = true) const;
    /// Time reached in the current cycle, or across all cycles.
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    float Delay() const;

    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const Tween&, const Tween&) = default;

    /// Engine internals: the slot behind the handle.
    std::uint32_t Index() const { return index_; }
    std::uint64_t Serial() const { return serial_; }
    static Tween FromSlot(std::uint32_t index, std::uint64_t serial) {
        Tween t;
        t.index_ = index;
        t.serial_ = serial;
        return t;
    }

protected:
    std::uint32_t index_ = 0;
    std::uint64_t serial_ = 0;
};

} // namespace engine
