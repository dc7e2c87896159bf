#pragma once
#include <cstddef>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld2D;

/// How the 2D AddForce and AddTorque read their argument.
enum class ForceMode2D {
    Force,  ///< continuous: scaled by the step and divided by mass
    Impulse ///< instant: divided by mass
};

/// Makes its object (and the 2D colliders on it and below it) a moving body of the 2D world, in
/// the XY plane; z stays where it is. A dynamic body is moved by gravity, forces and its velocities
/// every physics step and stopped by solid static or kinematic 2D colliders; a kinematic body moves
/// only where MovePosition puts it. Angles are in radians about +Z; inertia is taken as the mass.
class RigidBody2D : public Component {
public:
    ~RigidBody2D() override;

    glm::vec2 Position() const;
    /// The object's turn about +Z, in radians.
    float Rotation() const;
    /// Moves the body to a world position in the next physics step (the last call wins).
    void MovePosition(const glm::vec2& position);

    glm::vec2 Velocity() const { return velocity_; }
    void SetVelocity(const glm::vec2& velocity) { velocity_ = velocity; }
    float AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(float angularVelocity) { angularVelocity_ = angularVelocity; }

    bool IsKinematic() const { return kinematic_; }
    void SetIsKinematic(bool kinematic) { kinematic_ = kinematic; }
    /// Multiplies the 2D world's gravity for this body; 1 by default.
    float GravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale) { gravityScale_ = scale; }
    /// Fraction of the velocity lost per second (0 = none).
    float Drag() const { return drag_; }
    void SetDrag(float drag) { drag_ = drag < 0.0f ? 0.0f : drag; }
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag) { angularDrag_ = drag < 0.0f ? 0.0f : drag; }
    float Mass() const { return mass_; }
    /// Kept above a tiny positive minimum.
    void SetMass(float mass) { mass_ = mass < 1e-7f ? 1e-7f : mass; }

    /// Forces accumulate until the next physics step; impulses change the velocity at once.
    /// Neither moves a kinematic body.
    void AddForce(const glm::vec2& force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    /// Force accumulated for the next step (for tools and tests).
    glm::vec2 PendingForce() const { return force_; }
    float PendingTorque() const { return torque_; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsWorld2D;
    template <class, class>
    friend class BodyRegistry;

    glm::vec2 velocity_{0.0f};
    glm::vec2 force_{0.0f};
    glm::vec2 pendingPosition_{0.0f};
    float angularVelocity_ = 0.0f;
    float torque_ = 0.0f;
    float gravityScale_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool hasPendingPosition_ = false;
    PhysicsWorld2D* world_ = nullptr;
    std::size_t slot_ = 0;
};

} // namespace engine
