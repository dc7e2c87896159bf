/*
 * Ties a collider's enabled state to its registration in the physics world, and works out its body
 * and bounds on request. Leaving goes through world_, so a collider that no world holds skips it.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldShape.h"

namespace engine {

Collider::~Collider() {
    // Normally the disabled hook has taken it out already; this only drops leftovers silently.
    if (world_) world_->Unregister(*this, false);
}

void Collider::OnEnabled() { Engine::Current().Physics().Register(*this); }

void Collider::OnDisabled() {
    if (world_) world_->Unregister(*this, true);
}

RigidBody* Collider::AttachedRigidBody() const {
    const std::uint64_t generation = RigidBody::Generation();
    // The ancestor search runs again only once the generation has changed; a null result is cached
    // as well.
    if (bodyGeneration_ != generation) {
        body_ = Owner().GetComponentInParent<RigidBody>();
        bodyGeneration_ = generation;
    }
    return body_;
}

Bounds Collider::WorldBounds() const {
    // Built afresh from the current transform, independent of the shape the world's proxy holds.
    WorldShape shape;
    BuildShape(shape);
    return {shape.min, shape.max};
}

} // namespace engine
