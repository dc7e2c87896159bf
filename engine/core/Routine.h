#pragma once
#include "engine/core/Coroutine.h"
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/RecycledMemory.h"

namespace engine {

class Component;

/// Waits until the next frame's routine step.
struct NextFrame {};
/// Waits this many seconds of scaled game time.
struct WaitSeconds {
    float seconds = 0;
};
/// Waits this many seconds of clock (real) time, unaffected by the time scale.
struct WaitRealSeconds {
    float seconds = 0;
};

namespace detail {
enum class WakeKind { Now, Frame, ScaledTime, RealTime, Routine };
struct RoutineState;
} // namespace detail

/// A handle on a started routine. A routine of another component can `co_await` it to wait
/// until it ends (finished or stopped).
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    /// The shared state behind the handle (engine internals).
    const std::shared_ptr<detail::RoutineState>& State() const { return state_; }

private:
    friend class Component;
    friend class RoutineScheduler;
    friend struct detail::RoutineState;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::RoutineState> state_;
};

/// Return type of a resumable routine: a C++20 coroutine that `co_await`s NextFrame,
/// WaitSeconds, WaitRealSeconds or a RoutineHandle. Start it with Component::StartRoutine.
class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    struct promise_type {
        std::shared_ptr<detail::RoutineState> state;

        static void* operator new(std::size_t size) { return RecycledMemory::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { RecycledMemory::Free(frame, size); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        coro::suspend_always await_transform(NextFrame);
        coro::suspend_always await_transform(WaitSeconds wait);
        coro::suspend_always await_transform(WaitRealSeconds wait);
        coro::suspend_always await_transform(const RoutineHandle& other);
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle Release() { return std::exchange(handle_, {}); }
    Handle handle_;
};

namespace detail {
struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    WakeKind wake = WakeKind::Now;
    long long wakeFrame = 0;
    double wakeTime = 0;
    std::shared_ptr<RoutineState> waitingOn;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
};
} // namespace detail

/// Runs the routines of all components, once per frame, in the order they were started.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner);
    /// Resumes every routine that is due this frame.
    void Tick(long long frame, double scaledTime, double realTime);
    std::size_t Count() const { return routines_.size(); }

private:
    void Resume(detail::RoutineState& state);
    void Finish(detail::RoutineState& state);
    /// Resumes, within this frame's pass, the routines waiting on one that just ended.
    void ResumeWaitersOf(const detail::RoutineState& ended);
    std::vector<std::shared_ptr<detail::RoutineState>> routines_;
    std::vector<std::shared_ptr<detail::RoutineState>> snapshot_;
};

} // namespace engine
