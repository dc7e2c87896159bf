/*
 * Turns each builder call on a sequence handle into an insertion in the engine's tween core, at a
 * time the core reports or the caller gives, and returns the handle for chaining.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/TweenCore.h"

namespace engine {
namespace {
// Null when no engine is running or the handle is inactive; the builder calls then do nothing.
detail::TweenCore* CoreFor(const Tween& t) {
    detail::TweenCore* core = detail::CurrentCore();
    return core && core->Find(t) ? core : nullptr;
}
} // namespace

Sequence Sequence::Append(const Tween& tween) const {
    if (auto* core = CoreFor(*this)) core->Insert(index_, core->SequenceEnd(index_), tween);
    return *this;
}

Sequence Sequence::Insert(float atSeconds, const Tween& tween) const {
    if (auto* core = CoreFor(*this)) core->Insert(index_, atSeconds, tween);
    return *this;
}

Sequence Sequence::Join(const Tween& tween) const {
    // The last insert's start includes that tween's delay: after one placed at 1 s with a 0.5 s
    // delay, this one goes to 1.5 s.
    if (auto* core = CoreFor(*this)) core->Insert(index_, core->LastInsert(index_), tween);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (auto* core = CoreFor(*this)) core->AppendInterval(index_, seconds);
    return *this;
}

Sequence Sequence::AppendCallback(TweenCallback callback) const {
    if (auto* core = CoreFor(*this)) core->InsertCallback(index_, core->SequenceEnd(index_), std::move(callback));
    return *this;
}

Sequence Sequence::InsertCallback(float atSeconds, TweenCallback callback) const {
    if (auto* core = CoreFor(*this)) core->InsertCallback(index_, atSeconds, std::move(callback));
    return *this;
}

} // namespace engine
