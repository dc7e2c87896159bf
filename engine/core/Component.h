#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Routine;
class RoutineHandle;
class Collider;
struct Collision;
struct Collision2D;
struct TriggerContact;
struct TriggerContact2D;

/// Behaviour attached to a scene object. The engine calls the hooks in its order:
/// created (the object's first activation), enabled, scene start (before the first frame),
/// physics step, per frame, after all per-frame work, trigger and collision contacts (3D and 2D), application
/// pause and focus, disabled, destroyed.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Owner() const { return *owner_; }
    Transform& GetTransform() const { return owner_->GetTransform(); }
    template <class T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// The id of this component's class (see ComponentTypeId), the key of type lookups.
    std::uint32_t TypeId() const { return typeId_; }
    bool IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy() && awoken_; }

    /// Starts a resumable routine owned by this component; its first step runs at once.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

protected:
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnSceneStart() {}
    // The base hooks of the three per-frame passes tell the engine this class has none, so the
    // component is not visited again; an override never calls them.
    virtual void OnPhysicsStep();
    virtual void OnFrame();
    virtual void OnLateFrame();
    virtual void OnTriggerEnter(const TriggerContact&) {}
    virtual void OnTriggerStay(const TriggerContact&) {}
    virtual void OnTriggerExit(const TriggerContact&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter2D(const TriggerContact2D&) {}
    virtual void OnTriggerStay2D(const TriggerContact2D&) {}
    virtual void OnTriggerExit2D(const TriggerContact2D&) {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnDestroyed() {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class ComponentHooks;
    void DoEnable();
    void DoDisable();

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    bool destroyed_ = false;
    std::size_t engineIndex_ = 0;
    std::uint32_t typeId_ = 0;
    // Passes (bits by Engine::Pass) whose hook this component's class does not have.
    std::uint8_t hooklessPasses_ = 0;
};

/// Lets engine subsystems (physics, UI) call the protected hooks.
class ComponentHooks {
public:
    static void TriggerEnter(Component& c, const TriggerContact& t) { c.OnTriggerEnter(t); }
    static void TriggerStay(Component& c, const TriggerContact& t) { c.OnTriggerStay(t); }
    static void TriggerExit(Component& c, const TriggerContact& t) { c.OnTriggerExit(t); }
    static void CollisionEnter(Component& c, const Collision& k) { c.OnCollisionEnter(k); }
    static void CollisionStay(Component& c, const Collision& k) { c.OnCollisionStay(k); }
    static void CollisionExit(Component& c, const Collision& k) { c.OnCollisionExit(k); }
    static void TriggerEnter2D(Component& c, const TriggerContact2D& t) { c.OnTriggerEnter2D(t); }
    static void TriggerStay2D(Component& c, const TriggerContact2D& t) { c.OnTriggerStay2D(t); }
    static void TriggerExit2D(Component& c, const TriggerContact2D& t) { c.OnTriggerExit2D(t); }
    static void CollisionEnter2D(Component& c, const Collision2D& k) { c.OnCollisionEnter2D(k); }
    static void CollisionStay2D(Component& c, const Collision2D& k) { c.OnCollisionStay2D(k); }
    static void CollisionExit2D(Component& c, const Collision2D& k) { c.OnCollisionExit2D(k); }
};

} // namespace engine
