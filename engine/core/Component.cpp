/*
 * Switches a component on and off and ties its routines and frame hooks to the current engine.
 * SetEnabled stores the flag and, for a component that is awake in an active object, runs DoEnable
 * or DoDisable, which tell the engine before calling the hook. Disabling stops the component's
 * routines.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

namespace engine {

Component::~Component() {
    // A component may outlive the engine, and then there is nothing to leave.
    if (Engine* engine = Engine::TryCurrent()) {
        engine->routines_.StopAll(this);
        engine->UnregisterComponent(*this);
    }
}

void Component::OnPhysicsStep() {
    if (Engine* engine = Engine::TryCurrent()) engine->LeavePass(*this, Engine::PhysicsPass);
}

void Component::OnFrame() {
    if (Engine* engine = Engine::TryCurrent()) engine->LeavePass(*this, Engine::FramePass);
}

void Component::OnLateFrame() {
    if (Engine* engine = Engine::TryCurrent()) engine->LeavePass(*this, Engine::LateFramePass);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag alone changes here; no hook runs while the object is inactive.
    if (!owner_ || !owner_->ActiveInHierarchy() || !awoken_ || destroyed_) return;
    if (enabled && !enabledCalled_)
        DoEnable();
    else if (!enabled && enabledCalled_)
        DoDisable();
}

void Component::DoEnable() {
    // Set before the hook, so a SetEnabled(false) inside OnEnabled finds it and disables properly.
    enabledCalled_ = true;
    Engine::Current().SetLive(*this, true);
    // Only until the first start; enabling again later does not repeat OnSceneStart.
    if (!started_) Engine::Current().QueueStart(*this);
    OnEnabled();
}

void Component::DoDisable() {
    enabledCalled_ = false;
    Engine::Current().SetLive(*this, false);
    Engine::Current().routines_.StopAll(this);
    OnDisabled();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!owner_ || !owner_->ActiveInHierarchy() || !enabled_ || destroyed_) {
        Log::Error("Routine couldn't be started because the object '" + (owner_ ? owner_->Name() : std::string()) +
                   "' is inactive");
        return {};
    }
    return Engine::Current().routines_.Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) { Engine::Current().routines_.Stop(handle); }

void Component::StopAllRoutines() { Engine::Current().routines_.StopAll(this); }

} // namespace engine
