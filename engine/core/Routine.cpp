/*
 * Runs coroutines in steps spread over frames. Start takes the coroutine over from the Routine and
 * runs it to its first co_await. Each await_transform notes in the shared state what the routine
 * waits for, and Tick compares that with the frame number and the clocks to choose whom to resume.
 * An ended routine loses its coroutine frame at once but stays listed, marked done, until the end
 * of Tick; handles share the state and can still be asked afterwards.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

bool RoutineHandle::IsRunning() const { return state_ && !state_->done; }

coro::suspend_always Routine::promise_type::await_transform(NextFrame) {
    state->wake = detail::WakeKind::Frame;
    // Tick wants a later frame than this one, so a wait begun in frame 10 ends in frame 11 at the
    // earliest, even if Tick has yet to run in frame 10.
    state->wakeFrame = Engine::Current().FrameCount();
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitSeconds wait) {
    state->wake = detail::WakeKind::ScaledTime;
    state->wakeTime = Engine::Current().Now() + wait.seconds;
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(WaitRealSeconds wait) {
    state->wake = detail::WakeKind::RealTime;
    state->wakeTime = Engine::Current().Realtime() + wait.seconds;
    return {};
}

coro::suspend_always Routine::promise_type::await_transform(const RoutineHandle& other) {
    state->wake = detail::WakeKind::Routine;
    // An empty handle leaves this null, which Tick treats as already ended.
    state->waitingOn = other.State();
    return {};
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : routines_)
        if (s->handle) s->handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    auto state = std::allocate_shared<detail::RoutineState>(RecycledAllocator<detail::RoutineState>());
    state->handle = routine.Release();
    state->owner = owner;
    // State and frame now refer to each other; destroying the frame is what breaks the cycle.
    state->handle.promise().state = state;
    // Listed before its first step, so routines started by that step come after it and StopAll can
    // already find it.
    routines_.push_back(state);
    Resume(*state);
    return RoutineHandle(state);
}

void RoutineScheduler::Finish(detail::RoutineState& state) {
    if (state.done) return;
    // Set before the frame goes, because destroying it runs the destructors of its locals, and a
    // Stop from there must find nothing left to do.
    state.done = true;
    state.waitingOn.reset();
    if (state.handle) {
        // The promise holds a reference to its own state; drop it with the frame.
        auto h = state.handle;
        state.handle = {};
        h.destroy();
    }
}

void RoutineScheduler::Resume(detail::RoutineState& state) {
    auto keep = state.handle.promise().state; // the state outlives the frame while it runs
    // A coroutine must not be destroyed while it runs. With this set, Stop and StopAll only leave
    // a request, which is carried out below once the routine has suspended.
    state.running = true;
    state.handle.resume();
    state.running = false;
    if (state.stopRequested || state.handle.done()) Finish(state);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (!handle.state_ || handle.state_->done) return;
    auto& s = *handle.state_;
    if (s.running)
        s.stopRequested = true;
    else
        Finish(s);
}

void RoutineScheduler::StopAll(const Component* owner) {
    // By index, as destroying a frame can run code that starts routines and so grows the list.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto& s = *routines_[i];
        if (s.owner != owner || s.done) continue;
        if (s.running)
            s.stopRequested = true;
        else
            Finish(s);
    }
}

void RoutineScheduler::ResumeWaitersOf(const detail::RoutineState& ended) {
    // A routine that waits on one it started sits before it in the list; without this it would
    // only notice the end a frame later.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        // Resuming may start routines and move the list's storage, so the state is held by a copy
        // of its pointer.
        std::shared_ptr<detail::RoutineState> keep = routines_[i];
        detail::RoutineState& w = *keep;
        if (w.done || w.running || w.wake != detail::WakeKind::Routine || w.waitingOn.get() != &ended) continue;
        // Cleared before the resume, since the routine's next co_await writes its new wait into
        // these same fields.
        w.wake = detail::WakeKind::Now;
        w.waitingOn.reset();
        Resume(w);
        // Follows a chain: if A waits on B and B on C, the end of C can finish B and wake A in the
        // same pass.
        if (w.done) ResumeWaitersOf(w);
    }
}

void RoutineScheduler::Tick(long long frame, double scaledTime, double realTime) {
    // Tolerance so that a wait of 0.1 s at 60 frames per second takes six frames, not seven.
    constexpr double kEpsilon = 1e-6;
    // Routines started during the pass have already had their first step in Start, and the copy
    // keeps them from being visited again in this one.
    snapshot_.assign(routines_.begin(), routines_.end());
    for (auto& sp : snapshot_) {
        auto& s = *sp;
        if (s.done) continue;
        bool due = false;
        switch (s.wake) {
        case detail::WakeKind::Now: due = true; break;
        case detail::WakeKind::Frame: due = frame > s.wakeFrame; break;
        case detail::WakeKind::ScaledTime: due = scaledTime + kEpsilon >= s.wakeTime; break;
        case detail::WakeKind::RealTime: due = realTime + kEpsilon >= s.wakeTime; break;
        case detail::WakeKind::Routine: due = !s.waitingOn || s.waitingOn->done; break;
        }
        if (due) {
            // Also keeps ResumeWaitersOf from waking the routine a second time for a wait that is
            // already over.
            s.wake = detail::WakeKind::Now;
            s.waitingOn.reset();
            Resume(s);
            if (s.done) ResumeWaitersOf(s);
        }
    }
    snapshot_.clear();
    // Finished routines leave the list only here, so the index loops above never have entries
    // removed under them by Stop or StopAll.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->done; }),
                    routines_.end());
}

} // namespace engine
