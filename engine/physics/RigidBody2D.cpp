/*
 * Registers a 2D body with its world while enabled and keeps its requests for the next step.
 * Positions and angles are read from the 3D transform, reduced to the XY plane.
 */
#include "engine/physics/RigidBody2D.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

RigidBody2D::~RigidBody2D() {
    if (world_) world_->Unregister(*this);
}

void RigidBody2D::OnEnabled() { Engine::Current().Physics2D().Register(*this); }

void RigidBody2D::OnDisabled() {
    if (world_) world_->Unregister(*this);
    // Forgets an unapplied move, so enabling the body later does not teleport it.
    hasPendingPosition_ = false;
}

glm::vec2 RigidBody2D::Position() const { return glm::vec2(GetTransform().Position()); }

float RigidBody2D::Rotation() const {
    // The turn about +Z of the object's right axis, as seen in the XY plane.
    const glm::vec3 right = GetTransform().Rotation() * glm::vec3(1, 0, 0);
    // The result lies between -pi and pi: after a quarter turn `right` is (0, 1), which gives pi /
    // 2.
    return std::atan2(right.y, right.x);
}

void RigidBody2D::MovePosition(const glm::vec2& position) {
    pendingPosition_ = position;
    hasPendingPosition_ = true;
}

// An impulse of (4, 0) on mass 2 adds (2, 0) to the velocity at once. A kinematic body stores it
// too, but integration ignores it until the body turns dynamic.
void RigidBody2D::AddForce(const glm::vec2& force, ForceMode2D mode) {
    if (mode == ForceMode2D::Force)
        force_ += force;
    else
        velocity_ += force / mass_;
}

void RigidBody2D::AddTorque(float torque, ForceMode2D mode) {
    if (mode == ForceMode2D::Force)
        torque_ += torque;
    else
        angularVelocity_ += torque / mass_;
}

} // namespace engine
