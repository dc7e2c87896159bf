/*
 * Resolves a tween handle to its slot in the running engine's core for each call, then either
 * edits the slot's settings directly or forwards to the core when the change has to move the
 * tween. No slot pointer is kept between calls, so a handle that outlives its tween finds nothing
 * and the call has no effect. Setters check the slot's state first, because some values are fixed
 * once the tween has run or has been placed in a sequence.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/tween/TweenCore.h"

namespace engine {
namespace {
struct Found {
    detail::TweenCore* core = nullptr;
    detail::TweenSlot* slot = nullptr;
    explicit operator bool() const { return slot != nullptr; }
};

// Converts to false when there is no engine, the serial no longer matches or the target is gone.
Found Lookup(const Tween& t) {
    detail::TweenCore* core = detail::CurrentCore();
    if (!core) return {};
    return {core, core->Find(t)};
}

// Zero duration is tested first, so an endless tween of no length totals 0 rather than infinity.
double TotalOf(const detail::TweenSlot& s) {
    if (s.duration <= 0.0f) return 0.0;
    if (s.loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(s.duration) * s.loops;
}
} // namespace

Tween Tween::SetDelay(float seconds) const {
    // Placing a tween in a sequence folds its delay into its start time and locks it, so a later
    // change here is ignored.
    if (auto f = Lookup(*this); f && !f.slot->locked) f.slot->delay = std::max(0.0f, seconds);
    return *this;
}

Tween Tween::SetEase(Ease ease, float overshoot) const {
    if (auto f = Lookup(*this); f && f.slot->kind != detail::TweenKind::Sequence) {
        f.slot->ease = ease;
        f.slot->overshoot = overshoot;
    }
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    // Settable until it has run (a From tween has started up but not yet moved).
    if (auto f = Lookup(*this); f && !f.slot->locked && f.slot->position <= 0.0) {
        f.slot->loops = loops < 0 ? -1 : std::max(1, loops);
        f.slot->loopType = type;
        // The end time cached from the old loop count would otherwise still decide when the tween
        // finishes.
        if (f.slot->startedUp) f.core->PrepareTiming(*f.slot);
    }
    return *this;
}

Tween Tween::SetUpdate(bool ignoreTimeScale) const {
    if (auto f = Lookup(*this)) f.slot->unscaled = ignoreTimeScale;
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
    // Insert turns auto-kill off for a child, and the lock keeps it off. A sequence is locked too
    // from its first run.
    if (auto f = Lookup(*this); f && !f.slot->locked) f.slot->autoKill = autoKill;
    return *this;
}

Tween Tween::SetTarget(const Object* target) const {
    if (auto f = Lookup(*this)) f.core->SetTarget(index_, target);
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    if (auto f = Lookup(*this); f && !f.slot->startedUp) f.slot->relative = relative;
    return *this;
}

Tween Tween::From(bool relative) const {
    if (auto f = Lookup(*this)) f.core->From(index_, relative);
    return *this;
}

Tween Tween::OnComplete(TweenCallback callback) const {
    if (auto f = Lookup(*this)) f.core->Extra(index_).onComplete = std::move(callback);
    return *this;
}

void Tween::Play() const {
    if (auto f = Lookup(*this)) f.core->Play(index_);
}

void Tween::PlayForward() const {
    if (auto f = Lookup(*this)) f.core->PlayForward(index_);
}

void Tween::PlayBackwards() const {
    if (auto f = Lookup(*this)) f.core->PlayBackwards(index_);
}

void Tween::Pause() const {
    // A child is paused only through its sequence, which decides when it moves.
    if (auto f = Lookup(*this); f && f.slot->parent == UINT32_MAX) f.slot->playing = false;
}

void Tween::Restart(bool includeDelay) const {
    if (auto f = Lookup(*this)) f.core->Restart(index_, includeDelay, true);
}

void Tween::Rewind(bool includeDelay) const {
    if (auto f = Lookup(*this)) f.core->Restart(index_, includeDelay, false);
}

void Tween::Complete(bool withCallbacks) const {
    if (auto f = Lookup(*this)) f.core->Complete(index_, withCallbacks);
}

void Tween::Kill(bool complete) const {
    if (auto f = Lookup(*this)) f.core->Kill(index_, complete);
}

void Tween::Goto(float seconds, bool andPlay) const {
    if (auto f = Lookup(*this)) f.core->Goto(index_, std::max(0.0f, seconds), andPlay);
}

bool Tween::IsActive() const { return static_cast<bool>(Lookup(*this)); }

bool Tween::IsPlaying() const {
    auto f = Lookup(*this);
    return f && f.slot->playing && f.slot->parent == UINT32_MAX;
}

bool Tween::IsComplete() const {
    auto f = Lookup(*this);
    return f && f.slot->complete;
}

bool Tween::IsBackwards() const {
    auto f = Lookup(*this);
    return f && f.slot->backwards;
}

float Tween::Duration(bool includeLoops) const {
    auto f = Lookup(*this);
    if (!f) return 0.0f;
    return includeLoops ? static_cast<float>(TotalOf(*f.slot)) : f.slot->duration;
}

float Tween::Elapsed(bool includeLoops) const {
    auto f = Lookup(*this);
    if (!f) return 0.0f;
    const double p = f.slot->position;
    if (includeLoops || f.slot->duration <= 0.0f) return static_cast<float>(p);
    const double d = f.slot->duration;
    // At the end the remainder below would give 0: with 3 cycles of 2 s, position 5 gives 1 s, but
    // position 6 would wrap to 0 instead of 2.
    if (f.slot->complete) return f.slot->duration;
    return static_cast<float>(p - std::floor(p / d) * d);
}

int Tween::CompletedLoops() const {
    auto f = Lookup(*this);
    if (!f) return 0;
    // Covers zero-length tweens as well, which have no position to divide.
    if (f.slot->complete) return f.slot->loops;
    if (f.slot->duration <= 0.0f) return 0;
    return static_cast<int>(std::floor(f.slot->position / f.slot->duration));
}

float Tween::Delay() const {
    auto f = Lookup(*this);
    return f ? f.slot->delay : 0.0f;
}

} // namespace engine
