/*
 * Owns the scene objects, the clock and the subsystems, and drives them one frame at a time
 * through Step. Components sit in a flat list, and each pass has a bit set telling which of them
 * to visit; a bit is on only for a component that is live, started and not known to lack that
 * hook. Starts and destroys are queued and carried out at fixed points of the frame. A removed
 * component leaves an empty slot until Compact closes the gaps at the end of the frame, so indices
 * hold while a pass is running.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/RecycledMemory.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/platform/Clock.h"
#include "engine/platform/InputState.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {
Engine* current = nullptr;

std::unique_ptr<Clock> MakeClock(const EngineOptions& options) {
    // `systemWallClock` counts only together with `simulatedClock`.
    if (!options.simulatedClock) return std::make_unique<SystemClock>();
    if (options.systemWallClock) return std::make_unique<SteppedClock>();
    return std::make_unique<ManualClock>();
}
} // namespace

Engine::Engine(EngineOptions options)
    : options_(options), clock_(MakeClock(options)), tweens_(std::make_unique<TweenManager>()),
      physics_(std::make_unique<PhysicsWorld>()), physics2D_(std::make_unique<PhysicsWorld2D>()),
      activeScene_(std::make_unique<Scene>("Untitled")), persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")),
      fixedDeltaTime_(options.fixedDeltaTime), previous_(current) {
    // The newest engine becomes the current one and remembers the one before, so engines must be
    // destroyed in reverse order of creation.
    current = this;
    RecycledMemory::Prepare();
    realtimeStart_ = clock_->MonotonicSeconds();
    objects_.reserve(1024);
    components_.reserve(4096);
    live_.reserve(4096);
    // One bit per component, 64 to a word.
    for (auto& bits : passBits_) bits.reserve(4096 / 64);
    // The frame's work lists start with room, so bringing objects to life mid-play allocates nothing.
    pendingStart_.reserve(1024);
    pendingDestroy_.reserve(256);
    destroyBatch_.reserve(256);
}

Engine::~Engine() {
    // Must run while this engine is still current: the destructors of its components look it up to
    // stop routines and unregister.
    Shutdown();
    current = previous_;
}

Engine& Engine::Current() {
    assert(current && "no engine is running");
    return *current;
}

Engine* Engine::TryCurrent() { return current; }

double Engine::Realtime() const { return clock_->MonotonicSeconds() - realtimeStart_; }

void Engine::SetClock(std::unique_ptr<Clock> clock) {
    // Read from the old clock before it is replaced, so Realtime runs on without a jump: with 12 s
    // elapsed and a new clock at 100, the start becomes 88.
    const double elapsed = Realtime();
    clock_ = std::move(clock);
    realtimeStart_ = clock_->MonotonicSeconds() - elapsed;
}

void Engine::AddObject(std::unique_ptr<SceneObject> object) {
    object->engineIndex_ = objects_.size();
    objects_.push_back(std::move(object));
}

void Engine::RemoveObject(SceneObject& object) {
    const std::size_t i = object.engineIndex_;
    // Ignores an object that is not in the list at its recorded index.
    if (i >= objects_.size() || objects_[i].get() != &object) return;
    // Taken out first and destroyed last, so whatever its destructor sets off finds the list
    // already in order. The last object fills the gap, which means the order of objects is not
    // kept.
    std::unique_ptr<SceneObject> doomed = std::move(objects_[i]);
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->engineIndex_ = i;
    }
    objects_.pop_back();
    doomed.reset();
}

void Engine::RegisterComponent(Component& component) {
    component.engineIndex_ = components_.size();
    components_.push_back(&component);
    live_.push_back(0);
    // Adds a word to each pass when the last one is full, as for the 65th component. New bits are
    // 0, so the component is not visited until it is live and started.
    if (components_.size() > passBits_[0].size() * 64)
        for (auto& bits : passBits_) bits.push_back(0);
}

void Engine::UnregisterComponent(Component& component) {
    const std::size_t i = component.engineIndex_;
    // The index alone proves nothing, since it is 0 in a component never registered; the slot must
    // also point back to this one.
    if (i < components_.size() && components_[i] == &component) {
        components_[i] = nullptr;
        live_[i] = 0;
        for (auto& bits : passBits_) bits[i / 64] &= ~(std::uint64_t{1} << (i % 64));
        componentsNeedCompaction_ = true;
    }
}

void Engine::SetLive(Component& component, bool live) {
    const std::size_t i = component.engineIndex_;
    if (i < components_.size() && components_[i] == &component) {
        live_[i] = live ? 1 : 0;
        RefreshPasses(component);
    }
}

void Engine::RefreshPasses(Component& component) {
    const std::size_t i = component.engineIndex_;
    if (i >= components_.size() || components_[i] != &component) return;
    // The single place that decides a component's bits. Whoever changes liveness, `started_` or
    // the hookless passes must call this afterwards, or passes go by the old state.
    const bool running = live_[i] && component.started_;
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    for (int p = 0; p < PassCount; ++p) {
        if (running && !(component.hooklessPasses_ & (1u << p)))
            passBits_[p][i / 64] |= bit;
        else
            passBits_[p][i / 64] &= ~bit;
    }
}

void Engine::LeavePass(Component& component, Pass pass) {
    // Remembered in the component, so its bit stays off when it is enabled again or moved by
    // Compact.
    component.hooklessPasses_ |= static_cast<std::uint8_t>(1u << pass);
    RefreshPasses(component);
}

std::size_t Engine::NextInPass(Pass pass, std::size_t from, std::size_t end) const {
    const std::vector<std::uint64_t>& bits = passBits_[pass];
    if (from >= end) return end;
    std::size_t word = from / 64;
    // Masks off the bits before `from`: for 70 that is word 1 without its lowest 6 bits. Whole
    // words of zeros are then skipped at once.
    std::uint64_t w = bits[word] & (~std::uint64_t{0} << (from % 64));
    const std::size_t lastWord = (end - 1) / 64;
    while (!w) {
        if (++word > lastWord) return end;
        w = bits[word];
    }
    const std::size_t i = word * 64 + static_cast<std::size_t>(std::countr_zero(w));
    // The bit found may lie past `end` within the last word, and then counts as none.
    return i < end ? i : end;
}

void Engine::QueueStart(Component& component) { pendingStart_.emplace_back(&component); }

void Engine::QueueDestroy(SceneObject& object, double atTime) {
    pendingDestroy_.push_back({Ref<SceneObject>(&object), atTime});
}

void Engine::RunPendingStarts() {
    // Scene-start hooks may enable further components; those start in this same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].Get();
        // A component enabled twice before its start is queued twice; `started_` lets only the
        // first entry through. One disabled meanwhile is dropped and queued again by its next
        // DoEnable.
        if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
        // Set before the hook, so enabling again from within it does not queue a second start.
        c->started_ = true;
        RefreshPasses(*c);
        c->OnSceneStart();
    }
    pendingStart_.clear();
}

void Engine::RunDestroys(bool all) {
    if (pendingDestroy_.empty()) return;
    destroyBatch_.clear();
    // Entries not yet due move to the front in their order, while dead objects fall out.
    auto keep = pendingDestroy_.begin();
    for (auto it = pendingDestroy_.begin(); it != pendingDestroy_.end(); ++it) {
        if (!it->object) continue;
        if (all || it->at <= time_ || it->object->destroyPending_)
            destroyBatch_.push_back(it->object);
        else
            *keep++ = *it;
    }
    pendingDestroy_.erase(keep, pendingDestroy_.end());
    // Destroying runs from a separate batch, as hooks may queue more destroys and so change the
    // pending list. Those wait for the next call.
    for (auto& ref : destroyBatch_) SceneObject::DestroyImmediate(ref.Get());
    destroyBatch_.clear();
}

void Engine::Compact() {
    if (!componentsNeedCompaction_) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < components_.size(); ++r) {
        if (!components_[r]) continue;
        // Closes the gaps in place and in order. `w` never passes `r`, so no unread slot is
        // overwritten. Indices change here, so this must not run in the middle of a pass.
        components_[r]->engineIndex_ = w;
        live_[w] = live_[r];
        components_[w++] = components_[r];
    }
    components_.resize(w);
    live_.resize(w);
    for (auto& bits : passBits_) std::fill(bits.begin(), bits.end(), 0);
    // The bits belong to slots, so they are all rebuilt for the new positions.
    for (Component* c : components_) RefreshPasses(*c);
    componentsNeedCompaction_ = false;
}

void Engine::Step(float unscaledDeltaTime) {
    if (unscaledDeltaTime < 0) unscaledDeltaTime = 0;
    // Caps a long stall, so the physics loop does not have to catch up on all of it in one frame.
    if (unscaledDeltaTime > options_.maximumDeltaTime) unscaledDeltaTime = options_.maximumDeltaTime;
    inFrame_ = true;
    ++frame_;
    unscaledDeltaTime_ = unscaledDeltaTime;
    deltaTime_ = unscaledDeltaTime * timeScale_;
    unscaledTime_ += unscaledDeltaTime;
    time_ += deltaTime_;
    clock_->Advance(unscaledDeltaTime);

    OnPlatformEvents.Invoke();
    DeliverInput();
    RunPendingStarts();

    // Fixed steps catch up with scaled time and the rest carries over: with steps of 0.02, a frame
    // of 0.05 runs two and leaves 0.01. The small tolerance keeps a rounding error from delaying a
    // step that is due.
    while (physicsTime_ + fixedDeltaTime_ <= time_ + 1e-9) {
        physicsTime_ += fixedDeltaTime_;
        inPhysics_ = true;
        // Components added by a physics hook take part in this same step.
        for (std::size_t i = NextInPass(PhysicsPass, 0, components_.size()); i < components_.size();
             i = NextInPass(PhysicsPass, i + 1, components_.size()))
            components_[i]->OnPhysicsStep();
        physics_->Step(fixedDeltaTime_);
        physics2D_->Step(fixedDeltaTime_);
        inPhysics_ = false;
    }

    RunPendingStarts();
    // The count is taken before the pass, so components added by an OnFrame hook wait for the next
    // frame. The late pass takes its own count and does include them.
    const std::size_t framed = components_.size();
    for (std::size_t i = NextInPass(FramePass, 0, framed); i < framed; i = NextInPass(FramePass, i + 1, framed))
        components_[i]->OnFrame();
    // Routines and tweens move after the frame hooks and before the late ones, so OnLateFrame sees
    // their results.
    routines_.Tick(frame_, time_, Realtime());
    tweens_->Update(deltaTime_, unscaledDeltaTime_);
    const std::size_t lateFramed = components_.size();
    for (std::size_t i = NextInPass(LateFramePass, 0, lateFramed); i < lateFramed;
         i = NextInPass(LateFramePass, i + 1, lateFramed))
        components_[i]->OnLateFrame();
    // Destroying and scene loading wait until the passes are over, and Compact comes last to close
    // the gaps they leave.
    RunDestroys(false);
    LoadPendingScene();
    Compact();
    inFrame_ = false;
    OnRender.Invoke();
}

void Engine::DeliverInput() {
    if (input_.Empty()) return;
    const std::vector<InputEvent>& events = input_.Take();
    // Listeners get the whole batch first; pause and focus reach the components next, before the
    // input itself is delivered.
    for (const InputEvent& e : events) input_.OnTaken.Invoke(frame_, e);
    for (const InputEvent& e : events) {
        if (e.type == InputEvent::Type::Pause) SendApplicationPause(e.code != 0);
        if (e.type == InputEvent::Type::Focus) SendApplicationFocus(e.code != 0);
    }
    InputState::Current().Deliver(events);
    EventSystem::Deliver(events);
}

void Engine::RunFrames(int count, float deltaTime) {
    for (int i = 0; i < count; ++i) Step(deltaTime);
}

void Engine::RunSeconds(double seconds, float deltaTime) {
    // Counts unscaled time, so it ends even with a time scale of 0, but `deltaTime` must be above
    // zero. The small slack avoids an extra frame from rounding.
    const double end = unscaledTime_ + seconds - 1e-9;
    while (unscaledTime_ < end) Step(deltaTime);
}

void Engine::SendApplicationPause(bool paused) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // A hook may destroy components, which empties their slots, so each one is checked.
        Component* c = components_[i];
        if (c && c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
    }
}

void Engine::SendApplicationFocus(bool focused) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->IsActiveAndEnabled()) c->OnApplicationFocus(focused);
    }
}

void Engine::Shutdown() {
    // Roots first; each takes its subtree with it.
    for (int guard = 0; !objects_.empty() && guard < 1000000; ++guard) {
        // The list is read afresh each round, since destroying a root removes many objects at
        // once. The guard ends the loop even if hooks keep creating new ones.
        SceneObject* o = objects_.back().get();
        SceneObject::DestroyImmediate(o->GetTransform().Root()->Object().IsAlive() ? &o->GetTransform().Root()->Object()
                                                                                   : o);
    }
    // Cleared after the objects are gone, as their hooks may still have queued work.
    pendingDestroy_.clear();
    pendingStart_.clear();
    tweens_->Clear();
    physics_->Clear();
    physics2D_->Clear();
    Compact();
}

void Engine::LoadPendingScene() {
    if (pendingScene_.empty()) return;
    // Taken out before loading, so a scene requested during the load is kept for the next frame
    // instead of being wiped.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    SceneManager::LoadNow(name);
}

} // namespace engine
