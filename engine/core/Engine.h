#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/InputQueue.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Clock;
class Component;
class PhysicsWorld;
class PhysicsWorld2D;
class Scene;
class SceneObject;
class TweenManager;

struct EngineOptions {
    /// Headless runs use a simulated clock moved by the frame loop, so they are repeatable.
    bool simulatedClock = true;
    /// With a simulated clock: take wall time from the system (headless play on a real store).
    bool systemWallClock = false;
    float fixedDeltaTime = 0.02f;
    /// Longest frame time honoured; longer gaps are clamped (as after a breakpoint or a stall).
    float maximumDeltaTime = 0.3333333f;
};

/// The runtime: owns every scene object, the input queue, the routines, tweens, physics and time,
/// and runs the frame loop in a fixed order: the queued input events, due physics steps,
/// per-frame hooks, routines, tweens and delayed calls, after-all hooks, deferred destroys, render.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    /// Runs one frame of `unscaledDeltaTime` seconds.
    void Step(float unscaledDeltaTime);
    /// Runs `count` frames of `deltaTime` seconds.
    void RunFrames(int count, float deltaTime = 1.0f / 60.0f);
    /// Runs frames of `deltaTime` until at least `seconds` of unscaled time passed.
    void RunSeconds(double seconds, float deltaTime = 1.0f / 60.0f);

    /// Delivers the application pause or focus notice to every active component at once. Input
    /// that can wait for the next frame goes through Input() instead; this is for the moment the
    /// system may stop the process right after (going to the background on a phone).
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    /// Destroys every object, persistent ones included (end of the process).
    void Shutdown();

    bool InFrame() const { return inFrame_; }
    bool InPhysicsStep() const { return inPhysics_; }
    float DeltaTime() const { return inPhysics_ ? fixedDeltaTime_ : deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float FixedDeltaTime() const { return fixedDeltaTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    double Now() const { return time_; }
    double UnscaledNow() const { return unscaledTime_; }
    double Realtime() const;
    long long FrameCount() const { return frame_; }

    Clock& GetClock() { return *clock_; }
    void SetClock(std::unique_ptr<Clock> clock);
    TweenManager& Tweens() { return *tweens_; }
    PhysicsWorld& Physics() { return *physics_; }
    /// The 2D bodies and colliders, which never meet the 3D ones.
    PhysicsWorld2D& Physics2D() { return *physics2D_; }
    /// Where the window, the bot, tests and replays push input; taken at the start of each frame.
    InputQueue& Input() { return input_; }
    RoutineScheduler& Routines() { return routines_; }

    /// Raised at the start of each frame, before the queued input is taken: a last chance to push.
    Event<> OnPlatformEvents;
    /// Raised at the end of each frame in window mode.
    Event<> OnRender;

    std::size_t ObjectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }

private:
    friend class SceneObject;
    friend class Component;
    friend class ConstructionScope;
    friend class SceneManager;
    friend class Template;

    void AddObject(std::unique_ptr<SceneObject> object);
    void RemoveObject(SceneObject& object);
    void RegisterComponent(Component& component);
    void UnregisterComponent(Component& component);
    void SetLive(Component& component, bool live);
    /// The per-frame passes, each with its own list of the components that take part.
    enum Pass : std::uint8_t { PhysicsPass, FramePass, LateFramePass, PassCount };
    /// A component whose class has no hook for a pass (its base hook ran) leaves that pass for good.
    void LeavePass(Component& component, Pass pass);
    void RefreshPasses(Component& component);
    /// The next component at or after `from` and before `end` that takes part in `pass`.
    std::size_t NextInPass(Pass pass, std::size_t from, std::size_t end) const;
    void QueueStart(Component& component);
    void QueueDestroy(SceneObject& object, double atTime);
    void RunPendingStarts();
    void RunDestroys(bool all);
    void Compact();
    void LoadPendingScene();
    void EndConstruction();
    void DeliverInput();

    EngineOptions options_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<PhysicsWorld2D> physics2D_;
    InputQueue input_;
    RoutineScheduler routines_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;
    // Mirrors each component's enabled-and-active state, so frame passes skip idle ones
    // (pooled units, hidden screens) without touching them.
    std::vector<std::uint8_t> live_;
    // One bit per component slot and pass: live, started, and its class has the hook. The passes
    // visit set bits in slot order, so the call order is that of a walk over every component,
    // without visiting the pooled and the hookless.
    std::vector<std::uint64_t> passBits_[PassCount];
    std::vector<Ref<Component>> pendingStart_;
    struct PendingDestroy {
        Ref<SceneObject> object;
        double at;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<Ref<SceneObject>> destroyBatch_;
    bool componentsNeedCompaction_ = false;

    int constructionDepth_ = 0;
    std::vector<Ref<SceneObject>> constructed_;

    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    std::string pendingScene_;

    bool inFrame_ = false;
    bool inPhysics_ = false;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    double time_ = 0;
    double unscaledTime_ = 0;
    double physicsTime_ = 0;
    double realtimeStart_ = 0;
    long long frame_ = 0;
    Engine* previous_ = nullptr;
};

} // namespace engine
