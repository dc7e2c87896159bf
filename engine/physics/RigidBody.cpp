/*
 * Connects a 3D body to the physics world and stores what the game asks of it until the next step.
 * Enabling registers the body, disabling or destroying it unregisters it, and each of these bumps
 * a shared counter that tells colliders to look up their body again. Moves wait as pending values,
 * while forces either accumulate or change the velocity at once.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
// Process-wide and never reset: a cache stamped with an old value must never match again.
std::uint64_t generation = 1;
} // namespace

std::uint64_t RigidBody::Generation() { return generation; }

RigidBody::~RigidBody() {
    if (world_) world_->Unregister(*this);
    ++generation;
}

void RigidBody::OnEnabled() {
    Engine::Current().Physics().Register(*this);
    ++generation;
}

void RigidBody::OnDisabled() {
    if (world_) world_->Unregister(*this);
    // A move requested before disabling is dropped, so the body does not jump to an old target
    // when enabled again.
    hasPendingPosition_ = hasPendingRotation_ = false;
    ++generation;
}

glm::vec3 RigidBody::Position() const { return GetTransform().Position(); }

glm::quat RigidBody::Rotation() const { return GetTransform().Rotation(); }

void RigidBody::MovePosition(const glm::vec3& position) {
    pendingPosition_ = position;
    hasPendingPosition_ = true;
}

void RigidBody::MoveRotation(const glm::quat& rotation) {
    pendingRotation_ = rotation;
    hasPendingRotation_ = true;
}

void RigidBody::SetIsKinematic(bool kinematic) { kinematic_ = kinematic; }

void RigidBody::SetMass(float mass) { mass_ = mass < 1e-7f ? 1e-7f : mass; }

// Acceleration is multiplied by the mass here because the step divides by it: 3 on a mass of 2 is
// stored as force 6 and comes out as 3 again. An impulse of 6 on that mass adds 3 to the velocity
// immediately.
void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: force_ += force * mass_; break;
    case ForceMode::Impulse: velocity_ += force / mass_; break;
    case ForceMode::VelocityChange: velocity_ += force; break;
    }
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: torque_ += torque * mass_; break;
    case ForceMode::Impulse: angularVelocity_ += torque / mass_; break;
    case ForceMode::VelocityChange: angularVelocity_ += torque; break;
    }
}

} // namespace engine
