/*
 * Stores the tweens in reusable slots and advances them once per frame. Update walks the active
 * list, Advance spends the delay and picks the direction, and MoveTo clamps the time, reads the
 * start value on first use, renders and handles completion. A sequence renders by moving its own
 * playhead and calling MoveTo on its children, so nested sequences follow the same path. Callbacks
 * may kill or restart tweens midway, so killing only marks a slot until Sweep frees it, and serial
 * and epoch are compared after callbacks to tell whether to stop.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/AnchoredPositionTarget.h"
#include "engine/tween/ColorTarget.h"
#include "engine/tween/TweenManager.h"

namespace engine::detail {
namespace {
// As a slot's parent it means the tween is top-level and driven by Update, not by a sequence.
constexpr std::uint32_t kNone = UINT32_MAX;
// Frame times add up in float; a hair of slack keeps 90 frames of 1/60 s at 1.5 s.
constexpr double kEps = 1e-5;

// Never reset: a handle from an earlier engine must not match a slot of a later one.
std::uint64_t nextSerial = 0;

// The quaternion constructor takes w first, while the vector keeps it last.
glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }
glm::vec4 FromQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::vec4 FromColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }

// The kind alone tells what the untyped subject points to. It must have been stored from exactly
// the pointer type cast to here, since a cast from void* does no base-class adjustment.
Transform* AsTransform(const TweenSlot& s) { return static_cast<Transform*>(s.subject); }
ColorTarget* AsColor(const TweenSlot& s) { return static_cast<ColorTarget*>(s.subject); }
AnchoredPositionTarget* AsAnchored(const TweenSlot& s) { return static_cast<AnchoredPositionTarget*>(s.subject); }

bool IsRotation(TweenKind k) { return k == TweenKind::LocalRotation || k == TweenKind::Rotation; }
bool IsAxis(TweenKind k) { return k == TweenKind::LocalPositionAxis || k == TweenKind::PositionAxis; }
// Kinds that blend from one start value to one end value. Paths hold offsets from the start
// instead, so From and the relative flag skip them.
bool IsValueKind(TweenKind k) {
    return k != TweenKind::Empty && k != TweenKind::Sequence && k != TweenKind::PathLocalScale &&
           k != TweenKind::PathLocalPosition;
}

// Finds the segment holding cycle fraction t and eases within that segment, not across the whole
// path. With end times 0.4 and 1.0, t = 0.7 falls in the second segment at u = 0.3 / 0.6 = 0.5.
// The path must have at least one point.
glm::vec3 PathOffset(const TweenSlot& s, const std::vector<PathPoint>& path, float t) {
    std::size_t seg = 0;
    while (seg + 1 < path.size() && t > path[seg].endTime) ++seg;
    const float segStart = seg == 0 ? 0.0f : path[seg - 1].endTime;
    const glm::vec3 from = seg == 0 ? glm::vec3(0.0f) : path[seg - 1].offset;
    const float span = path[seg].endTime - segStart;
    // A segment of no length counts as finished, which avoids dividing by zero.
    const float u = span > 0.0f ? (t - segStart) / span : 1.0f;
    const float k = EvaluateEase(s.ease, u, s.overshoot);
    return from + (path[seg].offset - from) * k;
}
} // namespace

TweenCore* CurrentCore() {
    Engine* engine = Engine::TryCurrent();
    return engine ? &engine->Tweens().Core() : nullptr;
}

// Reserves the lists and fills two pools of spare buffers up front, so that early sequences and
// paths can take storage without allocating. The reserved capacity of each pool is also the limit
// Free uses when handing buffers back.
TweenCore::TweenCore() {
    active_.reserve(kChunkSize);
    free_.reserve(kChunkSize);
    spareItems_.reserve(64);
    for (std::size_t i = 0; i < kSpareSequences; ++i) spareItems_.emplace_back().reserve(kSequenceRoom);
    sparePaths_.reserve(2 * kSparePaths);
    for (std::size_t i = 0; i < kSparePaths; ++i) sparePaths_.emplace_back().reserve(kPathRoom);
}

TweenCore::~TweenCore() = default;

std::uint32_t TweenCore::Create(TweenKind kind, float duration) {
    std::uint32_t i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        // Slots live in fixed chunks that stay put when more are added, so a slot reference held
        // across a callback remains valid even if that callback creates tweens.
        if (capacity_ % kChunkSize == 0) {
            slotChunks_.push_back(std::make_unique<TweenSlot[]>(kChunkSize));
            extraChunks_.push_back(std::make_unique<TweenExtra[]>(kChunkSize));
        }
        i = capacity_++;
    }
    TweenSlot& s = Slot(i);
    s = TweenSlot{};
    // Counting starts at 1, which leaves 0 to mean a default handle or a dead slot.
    s.serial = ++nextSerial;
    s.kind = kind;
    // Negative and NaN durations fail the comparison and become 0.
    s.duration = duration > 0.0f ? duration : 0.0f;
    s.playing = true;
    if (kind == TweenKind::Sequence) s.ease = Ease::Linear;
    // Made inside a frame before the tween pass: that frame's time passed before it existed, so
    // its time starts with the next frame (as a routine's wait does).
    if (const Engine* engine = Engine::TryCurrent();
        engine && engine->InFrame() && engine->FrameCount() != updatedFrame_)
        s.bornFrame = engine->FrameCount();
    active_.push_back(i);
    return i;
}

// The flag is needed beside the token because an empty weak pointer also reads as expired: without
// it, a tween with no owner would look as if its owner had been destroyed.
void TweenCore::Bind(std::uint32_t i, const Object* owner) {
    TweenSlot& s = Slot(i);
    s.target = owner;
    s.hasLife = owner != nullptr;
    if (owner) s.life = owner->LifeToken();
}

TweenSlot* TweenCore::Find(const Tween& handle) {
    if (handle.Serial() == 0 || handle.Index() >= capacity_) return nullptr;
    TweenSlot& s = Slot(handle.Index());
    if (s.serial != handle.Serial()) return nullptr;
    // A handle reads as inactive as soon as its target is gone, not only after the next frame.
    if (TargetGone(s)) {
        // A child is left to its sequence, which goes on counting its time without writing
        // anything.
        if (s.parent == kNone) MarkDead(handle.Index());
        return nullptr;
    }
    return &s;
}

double TweenCore::Total(const TweenSlot& s) {
    if (s.duration <= 0.0f) return 0.0;
    if (s.loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(s.duration) * s.loops;
}

// Either loss ends the tween: the object it was bound to, or a different one it was later filed
// under.
bool TweenCore::TargetGone(const TweenSlot& s) const {
    return (s.hasLife && s.life.expired()) || (s.hasTargetLife && s.targetLife.expired());
}

void TweenCore::SetTarget(std::uint32_t i, const Object* target) {
    TweenSlot& s = Slot(i);
    s.target = target;
    s.targetLife.reset();
    s.hasTargetLife = false;
    if (!target) return;
    const std::weak_ptr<const void> token = target->LifeToken();
    // Compares the tokens by ownership. When the new target is the object already watched, a
    // second token would add nothing to check.
    const bool sameAsWritten = s.hasLife && !s.life.owner_before(token) && !token.owner_before(s.life);
    if (!sameAsWritten) {
        s.targetLife = token;
        s.hasTargetLife = true;
    }
}

namespace {
// Packs the current value into four floats so that all kinds share one start and end format. Axis
// kinds return the whole position and the caller picks the component; a custom tween without a
// getter starts from zero.
glm::vec4 Read(const TweenSlot& s, const TweenExtra& x) {
    switch (s.kind) {
    case TweenKind::LocalScale:
    case TweenKind::PathLocalScale: return glm::vec4(AsTransform(s)->LocalScale(), 0.0f);
    case TweenKind::LocalPosition:
    case TweenKind::LocalPositionAxis:
    case TweenKind::PathLocalPosition: return glm::vec4(AsTransform(s)->LocalPosition(), 0.0f);
    case TweenKind::Position:
    case TweenKind::PositionAxis: return glm::vec4(AsTransform(s)->Position(), 0.0f);
    case TweenKind::LocalRotation: return FromQuat(AsTransform(s)->LocalRotation());
    case TweenKind::Rotation: return FromQuat(AsTransform(s)->Rotation());
    case TweenKind::FloatRef: return glm::vec4(*static_cast<float*>(s.subject), 0.0f, 0.0f, 0.0f);
    case TweenKind::Alpha:
    case TweenKind::Color: return FromColor(AsColor(s)->GetColor());
    case TweenKind::AnchoredPosition: return glm::vec4(AsAnchored(s)->GetAnchoredPosition(), 0.0f, 0.0f);
    case TweenKind::Custom: return x.get ? x.get() : glm::vec4(0.0f);
    case TweenKind::Empty:
    case TweenKind::Sequence: break;
    }
    return glm::vec4(0.0f);
}
} // namespace

// Caches what the per-frame path needs. It has to run again whenever the loop count changes,
// because endBefore is the limit under which Advance skips the completion checks; for an endless
// tween that limit is infinite.
void TweenCore::PrepareTiming(TweenSlot& s) {
    s.invDuration = s.duration > 0.0f ? 1.0 / s.duration : 0.0;
    s.endBefore = Total(s) - kEps;
}

// Runs on the first move, after the delay, so the start value is the one the target has at that
// moment. Returns false only when the target is gone.
bool TweenCore::Startup(std::uint32_t i) {
    TweenSlot& s = Slot(i);
    if (s.kind == TweenKind::Sequence) {
        // A stable insertion sort: sequences hold a handful of items, and std::stable_sort takes
        // a heap buffer.
        auto& items = Extra(i).items;
        for (std::size_t k = 1; k < items.size(); ++k)
            for (std::size_t j = k; j > 0 && items[j].start < items[j - 1].start; --j)
                std::swap(items[j], items[j - 1]);
        s.startedUp = true;
        // From here on no items can be added. RunLocal relies on the sorted order and holds
        // references into the list while callbacks run, and an insertion could break both.
        s.locked = true;
        return true;
    }
    if (TargetGone(s)) return false;
    PrepareTiming(s);
    if (s.kind != TweenKind::Empty) {
        const glm::vec4 now = Read(s, Extra(i));
        if (IsRotation(s.kind)) {
            s.start = now;
            // Relative rotations compose by multiplication, with the start first and the offset
            // after it.
            if (s.relative) s.end = FromQuat(ToQuat(now) * ToQuat(s.end));
        } else if (IsAxis(s.kind)) {
            // Axis tweens keep their single number in x whichever axis they drive: at 3 with a
            // relative end of 2, they run from 3 to 5.
            s.start = glm::vec4(now[s.axis], 0.0f, 0.0f, 0.0f);
            if (s.relative) s.end.x += s.start.x;
        } else if (s.kind == TweenKind::Alpha) {
            s.start = now;
            if (s.relative) s.end.w += now.w;
        } else {
            s.start = now;
            if (s.relative && IsValueKind(s.kind)) s.end += now;
        }
    }
    s.startedUp = true;
    return true;
}

// Makes the given end value the start and the current value the end, then writes the start at
// once. With x at 3 and an end of 2, a relative call runs from 5 to 3 and an absolute one from 2
// to 3. Refused once the tween has started up or is locked in a sequence.
void TweenCore::From(std::uint32_t i, bool relative) {
    TweenSlot& s = Slot(i);
    if (s.dead || s.locked || s.startedUp || !IsValueKind(s.kind) || TargetGone(s)) return;
    const glm::vec4 now = Read(s, Extra(i));
    if (IsRotation(s.kind)) {
        s.start = relative ? FromQuat(ToQuat(now) * ToQuat(s.end)) : s.end;
        s.end = now;
    } else if (IsAxis(s.kind)) {
        const float here = now[s.axis];
        s.start = glm::vec4(relative ? here + s.end.x : s.end.x, 0.0f, 0.0f, 0.0f);
        s.end = glm::vec4(here, 0.0f, 0.0f, 0.0f);
    } else if (s.kind == TweenKind::Alpha) {
        s.start = now;
        s.start.w = relative ? now.w + s.end.w : s.end.w;
        s.end = now;
    } else {
        s.start = relative ? now + s.end : s.end;
        s.end = now;
    }
    // The end is now an absolute value, so the offset must not be added again. Marking the tween
    // started up keeps Startup from reading the target, which has just been moved, as a new start.
    s.relative = false;
    s.startedUp = true;
    PrepareTiming(s);
    Apply(s, i, 0.0f);
}

// Writes the value for cycle fraction t, from 0 to 1, to the target. Paths return early because
// PathOffset has already eased them segment by segment.
void TweenCore::Apply(TweenSlot& s, std::uint32_t i, float t) {
    switch (s.kind) {
    case TweenKind::Empty:
    case TweenKind::Sequence: return;
    case TweenKind::PathLocalScale:
    case TweenKind::PathLocalPosition: {
        const auto& path = Extra(i).path;
        if (path.empty()) return;
        glm::vec3 v = glm::vec3(s.start) + PathOffset(s, path, t);
        if (s.snapping) v = glm::round(v);
        if (s.kind == TweenKind::PathLocalScale)
            AsTransform(s)->SetLocalScale(v);
        else
            AsTransform(s)->SetLocalPosition(v);
        return;
    }
    default: break;
    }
    const float k = EvaluateEase(s.ease, t, s.overshoot);
    // The blend is not clamped, so an ease that overshoots carries through: from 0 to 10, k = 1.1
    // gives 11.
    const glm::vec4 v = s.start + (s.end - s.start) * k;
    switch (s.kind) {
    case TweenKind::LocalScale: AsTransform(s)->SetLocalScale(glm::vec3(v)); break;
    case TweenKind::LocalPosition: AsTransform(s)->SetLocalPosition(glm::vec3(v)); break;
    case TweenKind::Position: AsTransform(s)->SetPosition(glm::vec3(v)); break;
    case TweenKind::LocalRotation:
        AsTransform(s)->SetLocalRotation(glm::slerp(ToQuat(s.start), ToQuat(s.end), k));
        break;
    case TweenKind::Rotation: AsTransform(s)->SetRotation(glm::slerp(ToQuat(s.start), ToQuat(s.end), k)); break;
    case TweenKind::LocalPositionAxis: {
        // Reads the position afresh and replaces one component, so other tweens can drive the
        // remaining axes at the same time.
        glm::vec3 p = AsTransform(s)->LocalPosition();
        p[s.axis] = v.x;
        AsTransform(s)->SetLocalPosition(p);
        break;
    }
    case TweenKind::PositionAxis: {
        glm::vec3 p = AsTransform(s)->Position();
        p[s.axis] = v.x;
        AsTransform(s)->SetPosition(p);
        break;
    }
    case TweenKind::FloatRef: *static_cast<float*>(s.subject) = v.x; break;
    case TweenKind::Alpha: {
        // Keeps the red, green and blue the target has now, so a color change made during the fade
        // survives.
        Color c = AsColor(s)->GetColor();
        c.a = v.w;
        AsColor(s)->SetColor(c);
        break;
    }
    case TweenKind::Color: AsColor(s)->SetColor(ToColor(v)); break;
    case TweenKind::AnchoredPosition: AsAnchored(s)->SetAnchoredPosition(glm::vec2(v)); break;
    case TweenKind::Custom:
        if (const auto& set = Extra(i).set) set(v);
        break;
    default: break;
    }
}

// Converts time across all cycles into a fraction of one cycle. With a 2 s duration and 3 cycles,
// 2.5 s is cycle 1 at 0.25, or 0.75 when yoyo mirrors it. Arriving at 2 s going forward gives the
// end of cycle 0, while going backward gives the start of cycle 1.
float TweenCore::CycleTime(const TweenSlot& s, double to, bool forward) {
    if (s.duration <= 0.0f) return forward ? 1.0f : 0.0f;
    if (s.loops == 1) return static_cast<float>(std::min(to * s.invDuration, 1.0));
    const double d = s.duration;
    double c = std::floor(to * s.invDuration);
    double pos = to - c * d;
    // The exact end, 6 s in that example, would count as cycle 3; it belongs to the end of cycle
    // 2.
    if (s.loops >= 0 && c >= s.loops) {
        c = s.loops - 1;
        pos = d;
    }
    // Arriving on a cycle boundary shows the end of the cycle just run.
    if (forward && pos <= 0.0 && c > 0) {
        c -= 1;
        pos = d;
    }
    float t = static_cast<float>(std::min(pos * s.invDuration, 1.0));
    if (s.loopType == LoopType::Yoyo && (static_cast<long long>(c) & 1)) t = 1.0f - t;
    return t;
}

// Returns false when a callback inside a sequence interrupted the run; the caller must then leave
// the tween's state alone.
bool TweenCore::Render(std::uint32_t i, double to, bool forward, bool callbacks) {
    TweenSlot& s = Slot(i);
    if (s.kind == TweenKind::Sequence) return RenderSequence(i, to, forward, callbacks);
    s.position = to;
    if (s.kind != TweenKind::Empty) Apply(s, i, CycleTime(s, to, forward));
    return true;
}

// Walks the playhead cycle by cycle from the stored cycle to the one holding `to`, so that
// callbacks in between are not missed. With a 2 s restart loop, going from 1.5 to 4.5 runs to 2,
// rewinds, runs a full cycle, rewinds, then runs to 0.5.
bool TweenCore::RenderSequence(std::uint32_t i, double to, bool forward, bool callbacks) {
    TweenSlot& s = Slot(i);
    s.position = to;
    const float dur = s.duration;
    // A sequence of no length still has to pass its items at time 0, so the playhead steps between
    // -1, which lies before them, and 0.
    if (dur <= 0.0f) return RunLocal(i, forward ? 0.0f : -1.0f, callbacks);

    const bool yoyo = s.loopType == LoopType::Yoyo;
    // Odd yoyo cycles run mirrored: in a 2 s cycle, 0.5 s in means local time 1.5.
    auto local = [&](long long c, double p) { return static_cast<float>((yoyo && (c & 1)) ? dur - p : p); };
    double cf = std::floor(to / dur);
    double p1 = to - cf * dur;
    if (s.loops >= 0 && cf >= s.loops) {
        cf = s.loops - 1;
        p1 = dur;
    }
    if (forward && p1 <= 0.0 && cf > 0) {
        cf -= 1;
        p1 = dur;
    }
    const long long c1 = static_cast<long long>(cf);
    long long c = s.cycle;
    if (forward) {
        // Without callbacks the cycles in between change nothing that stays: skip them, keeping parity.
        if (!callbacks && c1 - c > 2) c += ((c1 - c - 1) / 2) * 2;
        // Each pass finishes one cycle. A restart loop then puts the children back to their start
        // silently and sets the playhead before 0, so that callbacks at time 0 fire again in the
        // next cycle. Yoyo needs no jump, as one cycle ends where the next begins.
        while (c < c1) {
            if (!RunLocal(i, local(c, dur), callbacks)) return false;
            Slot(i).cycle = ++c;
            if (!yoyo) {
                if (!RunLocal(i, 0.0f, false)) return false;
                Slot(i).head = -1.0f;
            }
        }
    } else {
        if (!callbacks && c - c1 > 2) c -= ((c - c1 - 1) / 2) * 2;
        // The mirror of the forward walk: run to the start of the cycle, step down, and for a
        // restart loop move silently to the end of the previous one.
        while (c > c1) {
            if (!RunLocal(i, local(c, 0.0), callbacks)) return false;
            Slot(i).cycle = --c;
            if (!yoyo && !RunLocal(i, dur, false)) return false;
        }
    }
    Slot(i).cycle = c1;
    return RunLocal(i, local(c1, p1), callbacks);
}

// Moves the playhead within one cycle and brings along the items it touches. Forward, a callback
// fires when head < start <= target; backward, when target <= start < head. Going from 1 to 2
// fires one at 2, and returning from 2 to 1 fires one at 1 but not the one at 2. Returns false if
// a callback interrupted the sequence.
bool TweenCore::RunLocal(std::uint32_t i, float target, bool callbacks) {
    TweenSlot& s = Slot(i);
    const float head = s.head;
    if (target == head) return true;
    // Taken before any callback runs. MarkDead clears the serial, and Restart, Complete and Goto
    // raise the epoch, so a difference afterwards means this walk is out of date.
    const std::uint64_t serial = s.serial;
    const std::uint32_t epoch = s.epoch;
    auto& items = Extra(i).items;
    s.head = target;
    if (target > head) {
        for (std::size_t k = 0; k < items.size(); ++k) {
            SequenceItem& item = items[k];
            // Items are sorted by start, so the ones after this lie ahead too.
            if (item.start > target) break;
            if (item.callback) {
                if (callbacks && item.start > head) {
                    item.callback();
                    if (Interrupted(i, serial, epoch)) return false;
                }
                continue;
            }
            // Local time within the child, held at its ends: a child starting at 1 with length 2
            // gets 2 when the target is 4.
            const double at = std::clamp(static_cast<double>(target) - item.start, 0.0,
                                         static_cast<double>(item.length));
            const TweenSlot& c = Slot(item.index);
            // Skips a child already in place, except one standing at its end without being marked
            // complete. A zero-length child is at position 0 from the outset and still needs the
            // move to complete.
            if (c.startedUp && c.position == at && (c.complete || at < Total(c))) continue;
            MoveTo(item.index, at, true, callbacks);
            if (Interrupted(i, serial, epoch)) return false;
        }
    } else {
        // Runs in reverse order so that, where two children write the same property, the earlier
        // one writes last and its start value remains.
        for (std::size_t k = items.size(); k-- > 0;) {
            SequenceItem& item = items[k];
            if (item.start > head) continue;
            if (item.callback) {
                if (callbacks && item.start >= target && item.start < head) {
                    item.callback();
                    if (Interrupted(i, serial, epoch)) return false;
                }
                continue;
            }
            const double at = std::clamp(static_cast<double>(target) - item.start, 0.0,
                                         static_cast<double>(item.length));
            const TweenSlot& c = Slot(item.index);
            // A child that has not started has changed nothing, so there is nothing to take back.
            if (!c.startedUp) continue;
            // A completed zero-length child is already at 0 but still has to lose its complete
            // mark, or it would not run on the next way forward.
            if (c.position == at && !(c.complete && at <= 0.0)) continue;
            MoveTo(item.index, at, false, callbacks);
            if (Interrupted(i, serial, epoch)) return false;
        }
    }
    return true;
}

// Returns false when the callback killed, restarted or otherwise jumped the tween, and the caller
// then stops touching it.
bool TweenCore::FireComplete(std::uint32_t i) {
    TweenExtra& x = Extra(i);
    if (!x.onComplete) return true;
    const std::uint64_t serial = Slot(i).serial;
    const std::uint32_t epoch = Slot(i).epoch;
    // Moved out so the callback may replace or drop its own tween's callback safely.
    TweenCallback fn = std::move(x.onComplete);
    x.onComplete = nullptr;
    fn();
    // Put back for the next completion, unless the callback set a new one or the slot no longer
    // holds this tween.
    if (Slot(i).serial == serial && !x.onComplete) x.onComplete = std::move(fn);
    return !Interrupted(i, serial, epoch);
}

// The common path for moves that can start, finish or rewind a tween, used by Advance, the jump
// controls and sequences alike. Returns false when the tween died or a callback interrupted the
// move.
bool TweenCore::MoveTo(std::uint32_t i, double to, bool forward, bool callbacks) {
    TweenSlot& s = Slot(i);
    const bool top = s.parent == kNone;
    const double total = Total(s);
    if (to < 0.0) to = 0.0;
    bool atEnd = false;
    // Snaps to the exact end when within the slack: for a 1.5 s tween, 1.499995 becomes 1.5. An
    // endless tween has no end to reach.
    if (std::isfinite(total) && to >= total - kEps) {
        to = total;
        atEnd = true;
    }
    if (TargetGone(s) || (!s.startedUp && !Startup(i))) {
        // A child whose target is gone keeps time with its sequence but writes nothing.
        if (top) {
            MarkDead(i);
            return false;
        }
        s.position = to;
        return true;
    }
    const std::uint64_t serial = s.serial;
    const std::uint32_t epoch = s.epoch;
    if (!Render(i, to, forward, callbacks) || Interrupted(i, serial, epoch)) return false;
    if (forward && atEnd) {
        // Only the change to complete fires the callback, so moving to the end again does not
        // repeat it. The state is settled before the call; if the callback restarts the tween,
        // FireComplete returns false and auto-kill is skipped.
        if (!s.complete) {
            s.complete = true;
            if (top) s.playing = false;
            if (callbacks && !FireComplete(i)) return false;
            if (top && s.complete && s.autoKill) MarkDead(i);
        } else if (top) {
            s.playing = false;
        }
    } else {
        // Moving off the end clears the mark, which lets the tween complete again later. A
        // backward run stops at 0 without completing.
        s.complete = false;
        if (!forward && to <= 0.0 && top) s.playing = false;
    }
    return true;
}

// Expects a live top-level tween, as Update has checked. Backward play ignores the delay.
void TweenCore::Advance(std::uint32_t i, float dt) {
    TweenSlot& s = Slot(i);
    if (s.backwards) {
        if (s.position <= 0.0) {
            s.playing = false;
            return;
        }
        MoveTo(i, s.position - dt, false, true);
        return;
    }
    if (!s.delayDone) {
        s.elapsedDelay += dt;
        if (s.elapsedDelay < s.delay - static_cast<float>(kEps)) return;
        // The part of the frame left after the delay goes to the tween: with a 0.5 s delay, 0.49 s
        // waited and a 0.02 s frame, it moves by 0.01 s.
        dt = std::max(0.0f, s.elapsedDelay - s.delay);
        s.elapsedDelay = s.delay;
        s.delayDone = true;
    }
    const double to = s.position + dt;
    // Most frames of most tweens: started, mid-flight, nothing to decide.
    if (s.startedUp && to < s.endBefore && s.kind != TweenKind::Sequence) {
        // Below endBefore the tween cannot complete, it has already started up and Update has
        // checked its target, so the work of MoveTo can be skipped. Nothing touches the slot after
        // Apply, so a custom setter may kill the tween.
        s.position = to;
        if (s.kind != TweenKind::Empty) Apply(s, i, CycleTime(s, to, true));
        return;
    }
    MoveTo(i, to, true, true);
}

void TweenCore::Update(float deltaTime, float unscaledDeltaTime) {
    const Engine* engine = Engine::TryCurrent();
    const long long frame = engine ? engine->FrameCount() : -1;
    // Recorded before the walk so that Create can tell whether this frame's pass is still to come.
    // A tween made earlier in the frame is marked to sit the pass out.
    updatedFrame_ = frame;
    // While this is above zero no entry is removed from the active list, so positions in it hold
    // while callbacks run.
    ++iterating_;
    // Tweens created by callbacks during this pass start with the next frame.
    const std::size_t n = active_.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Accessed by position, not by iterator, because a callback that creates tweens may
        // reallocate the list.
        const std::uint32_t i = active_[k];
        TweenSlot& s = Slot(i);
        if (!s.playing || s.dead || s.parent != kNone || s.bornFrame == frame) continue;
        if (TargetGone(s)) {
            MarkDead(i);
            continue;
        }
        Advance(i, s.unscaled ? unscaledDeltaTime : deltaTime);
    }
    --iterating_;
    // Frees slots only once no walk is under way and no callback stored in them is running.
    if (iterating_ == 0) Sweep();
}

// Does nothing when the tween already stands at the end it is heading for, forward or backward.
void TweenCore::Play(std::uint32_t i) {
    TweenSlot& s = Slot(i);
    if (s.dead || s.parent != kNone) return;
    if (!s.backwards && s.complete) return;
    if (s.backwards && s.position <= 0.0) return;
    s.playing = true;
}

void TweenCore::PlayForward(std::uint32_t i) {
    TweenSlot& s = Slot(i);
    if (s.dead || s.parent != kNone) return;
    s.backwards = false;
    if (!s.complete) s.playing = true;
}

void TweenCore::PlayBackwards(std::uint32_t i) {
    TweenSlot& s = Slot(i);
    if (s.dead || s.parent != kNone) return;
    s.backwards = true;
    // The complete mark stays until the first backward move clears it; at position 0 there is
    // nothing to run back.
    s.playing = s.position > 0.0;
}

// Moves back to 0 without callbacks, then resets the clock. The start value read on the first run
// is kept, so a replay begins from the same value even if the target has moved since.
void TweenCore::Restart(std::uint32_t i, bool includeDelay, bool andPlay) {
    TweenSlot& s = Slot(i);
    if (s.dead || s.parent != kNone) return;
    // Stops a walk of this same tween that may be further up the call stack, so it does not go on
    // from the old position.
    ++s.epoch;
    if (s.startedUp && !MoveTo(i, 0.0, false, false)) return;
    if (s.dead) return;
    s.position = 0.0;
    s.cycle = 0;
    // Before time 0, so that items placed at 0 are passed again on the next run.
    if (s.kind == TweenKind::Sequence) s.head = -1.0f;
    s.complete = false;
    s.backwards = false;
    s.elapsedDelay = 0.0f;
    s.delayDone = !(includeDelay && s.delay > 0.0f);
    s.playing = andPlay;
}

void TweenCore::Complete(std::uint32_t i, bool withCallbacks) {
    TweenSlot& s = Slot(i);
    if (s.dead || s.parent != kNone) return;
    const double total = Total(s);
    // Leaves an endless tween untouched, including its delay and direction.
    if (!std::isfinite(total)) return;
    ++s.epoch;
    s.delayDone = true;
    s.elapsedDelay = s.delay;
    s.backwards = false;
    // Already at its end: it only stops, and OnComplete does not run a second time.
    if (s.complete) {
        s.playing = false;
        return;
    }
    MoveTo(i, total, true, withCallbacks);
}

void TweenCore::Kill(std::uint32_t i, bool complete) {
    TweenSlot& s = Slot(i);
    if (s.dead || s.parent != kNone) return;
    if (complete) {
        const std::uint64_t serial = s.serial;
        Complete(i, true);
        // Completing may already have auto-killed the tween, or its callback may have; the cleared
        // serial shows that.
        if (Slot(i).serial != serial) return;
    }
    MarkDead(i);
}

// Ends the delay and keeps the current direction for later play. Reaching the end marks the tween
// complete even without callbacks, so an auto-kill tween dies here too.
void TweenCore::Goto(std::uint32_t i, double to, bool andPlay) {
    TweenSlot& s = Slot(i);
    if (s.dead || s.parent != kNone) return;
    ++s.epoch;
    s.delayDone = true;
    s.elapsedDelay = s.delay;
    const std::uint64_t serial = s.serial;
    MoveTo(i, to, to >= s.position, false);
    if (Slot(i).serial != serial) return;
    // A tween complete in the forward direction has nowhere to go, so it stays stopped.
    s.playing = andPlay && !(s.complete && !s.backwards);
}

// Hands a tween over to a sequence: its delay becomes part of its placement and its full length is
// recorded. Placed at 1 with a 0.5 s delay and two 2 s cycles, it starts at 1.5, lasts 4 and
// stretches the sequence to at least 5.5.
bool TweenCore::Insert(std::uint32_t q, float at, const Tween& childHandle) {
    TweenSlot& seq = Slot(q);
    if (seq.kind != TweenKind::Sequence || seq.dead) return false;
    if (seq.locked) {
        Log::Error("Tweens can only be added to a sequence before it first runs");
        return false;
    }
    TweenSlot* child = Find(childHandle);
    if (!child) return false;
    const std::uint32_t ci = childHandle.Index();
    // A sequence that is itself a child is locked, and that check above also keeps nesting from
    // forming a ring.
    if (ci == q || child->locked || child->parent != kNone || child->startedUp || child->position > 0.0) {
        Log::Error("A tween can be placed in one sequence only, before it first runs");
        return false;
    }
    child->parent = q;
    // The length is copied below, so the child's loops or contents must not change afterwards.
    child->locked = true;
    child->autoKill = false;
    child->playing = false;
    // The sequence needs a finite length for each child, so an endless one runs a single cycle.
    if (child->loops < 0) child->loops = 1;
    const float start = std::max(0.0f, at) + child->delay;
    child->delay = 0.0f;
    child->elapsedDelay = 0.0f;
    child->delayDone = true;
    const float length = static_cast<float>(Total(*child));
    TweenExtra& x = Extra(q);
    ItemsOf(q).push_back({ci, start, length, {}});
    x.lastInsert = start;
    seq.duration = std::max(seq.duration, start + length);
    // The sequence drives it from now on; outside a pass it leaves the update list at once.
    if (iterating_ == 0) {
        // Searches from the back, where recently created tweens are. The base of the next reverse
        // position is the forward iterator to the found element.
        auto it = std::find(active_.rbegin(), active_.rend(), ci);
        if (it != active_.rend()) active_.erase(std::next(it).base());
    } else {
        // Erasing now would shift the entries a walk is still visiting, so the removal is left to
        // Sweep.
        detachPending_ = true;
    }
    return true;
}

bool TweenCore::InsertCallback(std::uint32_t q, float at, TweenCallback callback) {
    TweenSlot& seq = Slot(q);
    // An empty callback is refused because items are told apart by it: without one, this item
    // would be taken for a child in slot 0.
    if (seq.kind != TweenKind::Sequence || seq.dead || !callback) return false;
    if (seq.locked) {
        Log::Error("Tweens can only be added to a sequence before it first runs");
        return false;
    }
    at = std::max(0.0f, at);
    // The last insert time is left as it was, so a Join after a callback still lines up with the
    // last tween.
    ItemsOf(q).push_back({0, at, 0.0f, std::move(callback)});
    seq.duration = std::max(seq.duration, at);
    return true;
}

bool TweenCore::AppendInterval(std::uint32_t q, float seconds) {
    TweenSlot& seq = Slot(q);
    if (seq.kind != TweenKind::Sequence || seq.dead) return false;
    if (seq.locked) {
        Log::Error("Tweens can only be added to a sequence before it first runs");
        return false;
    }
    // The gap is not stored as an item; the longer duration alone moves the place where the next
    // append goes.
    seq.duration += std::max(0.0f, seconds);
    return true;
}

// The high bits of the index choose the chunk and the low bits the slot in it. The index must come
// from a handle already looked up.
float TweenCore::SequenceEnd(std::uint32_t q) const { return slotChunks_[q >> kChunkBits][q & kChunkMask].duration; }

float TweenCore::LastInsert(std::uint32_t q) const { return extraChunks_[q >> kChunkBits][q & kChunkMask].lastInsert; }

// Clearing the serial makes handles inactive at once, while items and callbacks stay in memory, so
// one that is running can kill its own sequence. Children are marked along with it.
void TweenCore::MarkDead(std::uint32_t i) {
    TweenSlot& s = Slot(i);
    if (s.dead) return;
    s.dead = true;
    s.serial = 0;
    s.playing = false;
    ++deadCount_;
    if (s.kind == TweenKind::Sequence)
        for (const auto& item : Extra(i).items)
            if (!item.callback) MarkDead(item.index);
}

// Releases the children first, then drops the callbacks and what they captured.
void TweenCore::Free(std::uint32_t i) {
    TweenExtra& x = Extra(i);
    if (Slot(i).kind == TweenKind::Sequence)
        for (const auto& item : x.items)
            if (!item.callback) Free(item.index);
    x.onComplete = nullptr;
    x.get = nullptr;
    x.set = nullptr;
    x.path.clear();
    // Buffers return to the pool only while it has reserved room, so adding one does not make the
    // pool itself reallocate.
    if (x.path.capacity() > 0 && sparePaths_.size() < sparePaths_.capacity()) sparePaths_.push_back(std::move(x.path));
    x.items.clear();
    if (x.items.capacity() > 0 && spareItems_.size() < spareItems_.capacity())
        spareItems_.push_back(std::move(x.items));
    x.lastInsert = 0.0f;
    Slot(i) = TweenSlot{};
    free_.push_back(i);
}

// Takes a pooled buffer on the first insertion; when the pool is empty the list allocates as it
// grows.
std::vector<SequenceItem>& TweenCore::ItemsOf(std::uint32_t sequence) {
    std::vector<SequenceItem>& items = Extra(sequence).items;
    if (items.capacity() == 0 && !spareItems_.empty()) {
        items = std::move(spareItems_.back());
        spareItems_.pop_back();
    }
    return items;
}

std::vector<PathPoint>& TweenCore::PathOf(std::uint32_t tween) {
    std::vector<PathPoint>& path = Extra(tween).path;
    // Drops points from earlier use, so the caller fills an empty path.
    path.clear();
    if (path.capacity() == 0 && !sparePaths_.empty()) {
        path = std::move(sparePaths_.back());
        sparePaths_.pop_back();
    }
    return path;
}

void TweenCore::Sweep() {
    if (deadCount_ == 0 && !detachPending_) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < active_.size(); ++r) {
        const std::uint32_t i = active_[r];
        const TweenSlot& s = Slot(i);
        if (s.parent != kNone) continue; // freed with its sequence
        if (s.dead) {
            Free(i);
            continue;
        }
        active_[w++] = i;
    }
    active_.resize(w);
    deadCount_ = 0;
    detachPending_ = false;
}

// Resets each slot but keeps the chunks for reuse. Call it outside a walk of the active list,
// since that loop would go on reading entries this removes.
void TweenCore::Clear() {
    for (std::uint32_t i = 0; i < capacity_; ++i) {
        TweenExtra& x = Extra(i);
        x.onComplete = nullptr;
        x.get = nullptr;
        x.set = nullptr;
        x.path.clear();
        x.items.clear();
        x.lastInsert = 0.0f;
        Slot(i) = TweenSlot{};
    }
    active_.clear();
    free_.clear();
    // Pushed in descending order so that slot 0 is the first one handed out again.
    for (std::uint32_t i = capacity_; i-- > 0;) free_.push_back(i);
    deadCount_ = 0;
    detachPending_ = false;
}

// Counts the tweens it completes; endless and already completed ones are passed over. Tweens that
// callbacks add during the loop lie beyond the stored count and are not visited.
int TweenCore::CompleteTarget(const Object* target, bool withCallbacks) {
    if (!target) return 0;
    int n = 0;
    ++iterating_;
    const std::size_t count = active_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t i = active_[k];
        TweenSlot& s = Slot(i);
        if (s.dead || s.parent != kNone || s.target != target) continue;
        // The target is matched by address alone, and a new object may occupy the address of a
        // destroyed one, so a tween whose object is gone is ended rather than completed.
        if (TargetGone(s)) {
            MarkDead(i);
            continue;
        }
        if (s.complete || !std::isfinite(Total(s))) continue;
        Complete(i, withCallbacks);
        ++n;
    }
    --iterating_;
    return n;
}

// With `complete`, an endless tween is killed where it stands, since it has no end to jump to. The
// killed slots wait for the next Update to be freed.
int TweenCore::KillTarget(const Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    ++iterating_;
    const std::size_t count = active_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t i = active_[k];
        const TweenSlot& s = Slot(i);
        if (s.dead || s.parent != kNone || s.target != target) continue;
        if (TargetGone(s)) {
            MarkDead(i);
            continue;
        }
        Kill(i, complete);
        ++n;
    }
    --iterating_;
    return n;
}

int TweenCore::CountTarget(const Object* target, bool playingOnly) {
    if (!target) return 0;
    int n = 0;
    for (const std::uint32_t i : active_) {
        const TweenSlot& s = Slot(i);
        // Children are left out, so a sequence counts as one. A tween with a lost target is
        // ignored here, not marked dead.
        if (s.dead || s.parent != kNone || s.target != target || TargetGone(s)) continue;
        if (playingOnly && !s.playing) continue;
        ++n;
    }
    return n;
}

// Only marks; the list is not changed while it is walked, and Sweep releases the slots later.
void TweenCore::KillAll() {
    for (const std::uint32_t i : active_)
        if (Slot(i).parent == kNone) MarkDead(i);
}

int TweenCore::TotalActive() const {
    int n = 0;
    for (const std::uint32_t i : active_) {
        const TweenSlot& s = slotChunks_[i >> kChunkBits][i & kChunkMask];
        if (!s.dead && s.parent == kNone) ++n;
    }
    return n;
}

} // namespace engine::detail
