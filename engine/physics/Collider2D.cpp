#include "engine/physics/Collider2D.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/RigidBody2D.h"

namespace engine {

Collider2D::~Collider2D() {
    // Normally the disabled hook has taken it out already; this only drops leftovers silently.
    if (world_) world_->Unregister(*this, false);
}

void Collider2D::OnEnabled() { Engine::Current().Physics2D().Register(*this); }

void Collider2D::OnDisabled() {
    if (world_) world_->Unregister(*this, true);
}

RigidBody2D* Collider2D::AttachedRigidBody() const { return Owner().GetComponentInParent<RigidBody2D>(); }

} // namespace engine
