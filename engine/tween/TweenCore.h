#pragma once
// Internal to engine/tween: the slot storage behind Tween handles. Not for use elsewhere.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/InlineFunction.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Object;
}

namespace engine::detail {

/// What a tween changes. Built-in kinds are applied without any indirect call.
enum class TweenKind : std::uint8_t {
    Empty, // delayed call or interval
    Sequence,
    LocalScale,
    LocalPosition,
    Position,
    LocalRotation,
    Rotation,
    LocalPositionAxis,
    PositionAxis,
    FloatRef,
    Alpha,
    Color,
    AnchoredPosition,
    Custom,
    PathLocalScale,
    PathLocalPosition,
};

/// Getter and setter of a free-form tween, values packed in a vec4. Each has room for a
/// std::function inline, so a custom tween made during play does not touch the heap.
using TweenGetter = InlineFunction<glm::vec4(), 48>;
using TweenSetter = InlineFunction<void(const glm::vec4&), 48>;

/// Hot per-frame state of one tween.
struct TweenSlot {
    std::uint64_t serial = 0; // 0 while free or killed
    TweenKind kind = TweenKind::Empty;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    std::uint8_t axis = 0;
    bool playing = false;
    bool backwards = false;
    bool complete = false;
    bool startedUp = false;
    bool delayDone = false;
    bool autoKill = true;
    bool unscaled = false;
    bool relative = false;
    bool snapping = false;
    bool hasLife = false;       // `life` guards the memory the tween writes
    bool hasTargetLife = false; // `targetLife` guards a target other than the written object
    bool dead = false;
    bool locked = false; // in a sequence, or a sequence that has run
    float duration = 0;
    float delay = 0;
    float elapsedDelay = 0;
    float overshoot = kDefaultOvershoot;
    float head = -1; // sequences: playhead inside the cycle; -1 is before the start
    int loops = 1;
    long long cycle = 0; // sequences: the cycle `head` is in
    std::uint32_t parent = UINT32_MAX;
    std::uint32_t epoch = 0;  // bumped by every jump, so a render interrupted by a callback stops
    long long bornFrame = -1; // frame it was created in, when that frame's time had already passed
    double position = 0;      // time along all cycles
    double invDuration = 0;   // set at start-up: per-frame steps multiply instead of divide
    double endBefore = 0;     // set at start-up: a step that stays below this cannot complete
    void* subject = nullptr;
    const Object* target = nullptr;
    std::weak_ptr<const void> life;
    std::weak_ptr<const void> targetLife;
    glm::vec4 start{0.0f};
    glm::vec4 end{0.0f};
};

struct PathPoint {
    glm::vec3 offset; // from the start value
    float endTime;    // fraction 0..1 of the cycle at which this point is reached
};

struct SequenceItem {
    std::uint32_t index = 0; // child slot; unused for callbacks
    float start = 0;
    float length = 0;
    TweenCallback callback;
};

/// Cold per-tween data, touched on creation, completion and by sequences and paths.
struct TweenExtra {
    TweenCallback onComplete;
    TweenGetter get;
    TweenSetter set;
    std::vector<PathPoint> path;
    std::vector<SequenceItem> items;
    float lastInsert = 0;
};

class TweenCore {
public:
    TweenCore();
    ~TweenCore();
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    void Update(float deltaTime, float unscaledDeltaTime);
    void Clear();

    /// A new top-level tween of `kind`, playing, with `duration`.
    std::uint32_t Create(TweenKind kind, float duration);
    /// Binds the memory the tween writes to `owner`'s lifetime and files it under `owner`.
    void Bind(std::uint32_t index, const Object* owner);

    /// The slot a handle names, or nullptr when the handle is stale.
    TweenSlot* Find(const Tween& handle);
    TweenSlot& Slot(std::uint32_t i) { return slotChunks_[i >> kChunkBits][i & kChunkMask]; }
    TweenExtra& Extra(std::uint32_t i) { return extraChunks_[i >> kChunkBits][i & kChunkMask]; }
    Tween Handle(std::uint32_t i) { return Tween::FromSlot(i, Slot(i).serial); }

    /// Caches what the per-frame step needs from duration and loops.
    static void PrepareTiming(TweenSlot& s);
    void SetTarget(std::uint32_t i, const Object* target);
    void From(std::uint32_t i, bool relative);
    void Play(std::uint32_t i);
    void PlayForward(std::uint32_t i);
    void PlayBackwards(std::uint32_t i);
    void Restart(std::uint32_t i, bool includeDelay, bool andPlay);
    void Complete(std::uint32_t i, bool withCallbacks);
    void Kill(std::uint32_t i, bool complete);
    void Goto(std::uint32_t i, double to, bool andPlay);
    bool Insert(std::uint32_t sequence, float at, const Tween& child);
    bool InsertCallback(std::uint32_t sequence, float at, TweenCallback callback);
    bool AppendInterval(std::uint32_t sequence, float seconds);
    /// The tween's path, emptied, given a freed path's buffer when it has none yet.
    std::vector<PathPoint>& PathOf(std::uint32_t tween);
    float SequenceEnd(std::uint32_t sequence) const;
    float LastInsert(std::uint32_t sequence) const;

    int CompleteTarget(const Object* target, bool withCallbacks);
    int KillTarget(const Object* target, bool complete);
    int CountTarget(const Object* target, bool playingOnly);
    void KillAll();
    int TotalActive() const;

private:
    static constexpr std::uint32_t kChunkBits = 10;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr std::uint32_t kChunkMask = kChunkSize - 1;

    static double Total(const TweenSlot& s);
    bool TargetGone(const TweenSlot& s) const;
    bool Startup(std::uint32_t i);
    void Advance(std::uint32_t i, float dt);
    /// Moves the playhead to `to`, applies the value and handles reaching the end.
    /// Returns false when a callback killed or moved the tween meanwhile.
    bool MoveTo(std::uint32_t i, double to, bool forward, bool callbacks);
    bool Render(std::uint32_t i, double to, bool forward, bool callbacks);
    static float CycleTime(const TweenSlot& s, double to, bool forward);
    void Apply(TweenSlot& s, std::uint32_t i, float t);
    bool RenderSequence(std::uint32_t i, double to, bool forward, bool callbacks);
    bool RunLocal(std::uint32_t i, float target, bool callbacks);
    bool Interrupted(std::uint32_t i, std::uint64_t serial, std::uint32_t epoch) {
        const TweenSlot& s = Slot(i);
        return s.serial != serial || s.epoch != epoch;
    }
    bool FireComplete(std::uint32_t i);
    void MarkDead(std::uint32_t i);
    void Free(std::uint32_t i);
    void Sweep();
    /// The sequence's item list, given a freed sequence's buffer when it has none yet.
    std::vector<SequenceItem>& ItemsOf(std::uint32_t sequence);

    // Buffers set aside when the core is made, so the first sequences and shakes of a level find
    // room: a level runs a few dozen sequences of a handful of steps at once, and a few shakes.
    static constexpr std::size_t kSpareSequences = 32;
    static constexpr std::size_t kSequenceRoom = 8;
    static constexpr std::size_t kSparePaths = 8;
    static constexpr std::size_t kPathRoom = 64;

    std::vector<std::unique_ptr<TweenSlot[]>> slotChunks_;
    std::vector<std::unique_ptr<TweenExtra[]>> extraChunks_;
    std::uint32_t capacity_ = 0;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> active_; // top-level tweens in creation order
    // Item buffers of freed sequences, handed to the next sequences built: a slot that never
    // held a sequence has none, and UI sequences come and go all through play.
    std::vector<std::vector<SequenceItem>> spareItems_;
    std::vector<std::vector<PathPoint>> sparePaths_;
    long long updatedFrame_ = -1; // engine frame of the last Update
    std::uint32_t deadCount_ = 0;
    int iterating_ = 0;          // inside Update or a pass over a target's tweens
    bool detachPending_ = false; // tweens placed in sequences wait to leave `active_`
};

/// The core of the running engine, or nullptr when none runs.
TweenCore* CurrentCore();

} // namespace engine::detail
