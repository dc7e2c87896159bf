#pragma once
#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

/// A tween made of tweens and callbacks placed on one timeline (Tweens::NewSequence). Children
/// start when the timeline reaches them and read their start values then; a child's delay
/// shifts where it is placed. Build it before its first frame: once it has run, nothing can be
/// added. A callback runs each time the playhead arrives at or passes it, in either direction
/// (not when the playhead leaves the point where it stands). Sequences run linearly: SetEase has
/// no effect on them.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(const Tween& t) : Tween(t) {}

    /// Places `tween` at the current end of the timeline (after its delay).
    Sequence Append(const Tween& tween) const;
    /// Places `tween` at `atSeconds` (plus its delay); it runs in parallel with what is there.
    Sequence Insert(float atSeconds, const Tween& tween) const;
    /// Places `tween` where the last appended or inserted tween starts.
    Sequence Join(const Tween& tween) const;
    /// Adds an empty stretch at the end.
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(TweenCallback callback) const;
    Sequence InsertCallback(float atSeconds, TweenCallback callback) const;

    Sequence SetDelay(float seconds) const { return Sequence(Tween::SetDelay(seconds)); }
    Sequence SetLoops(int loops, LoopType type = LoopType::Restart) const {
        return Sequence(Tween::SetLoops(loops, type));
    }
    Sequence SetUpdate(bool ignoreTimeScale) const { return Sequence(Tween::SetUpdate(ignoreTimeScale)); }
    Sequence SetAutoKill(bool autoKill) const { return Sequence(Tween::SetAutoKill(autoKill)); }
    Sequence SetTarget(const Object* target) const { return Sequence(Tween::SetTarget(target)); }
    Sequence OnComplete(TweenCallback callback) const { return Sequence(Tween::OnComplete(std::move(callback))); }
};

} // namespace engine
