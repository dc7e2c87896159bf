#pragma once
#include <cstddef>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;

/// How AddForce and AddTorque read their argument.
enum class ForceMode {
    Force,         ///< continuous, scaled by the step and divided by mass
    Acceleration,  ///< continuous, scaled by the step, mass ignored
    Impulse,       ///< instant, divided by mass
    VelocityChange ///< instant, mass ignored
};

/// Makes its object (and the colliders on it and below it) a moving body of the physics world.
/// A dynamic body is moved by gravity, forces and its velocities every physics step and stopped
/// by solid static or kinematic colliders. A kinematic body moves only where MovePosition and
/// MoveRotation put it. Both kinds are moved in the next physics step, before contacts are found.
/// Angular quantities are in radians; inertia is taken as the mass about every axis.
class RigidBody : public Component {
public:
    ~RigidBody() override;

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    /// Moves the body to a world position in the next physics step (the last call wins).
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    glm::vec3 Velocity() const { return velocity_; }
    void SetVelocity(const glm::vec3& velocity) { velocity_ = velocity; }
    glm::vec3 AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const glm::vec3& angularVelocity) { angularVelocity_ = angularVelocity; }

    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity) { useGravity_ = useGravity; }
    bool IsKinematic() const { return kinematic_; }
    void SetIsKinematic(bool kinematic);
    /// Fraction of the velocity lost per second (0 = none).
    float Drag() const { return drag_; }
    void SetDrag(float drag) { drag_ = drag < 0.0f ? 0.0f : drag; }
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag) { angularDrag_ = drag < 0.0f ? 0.0f : drag; }
    float Mass() const { return mass_; }
    /// Kept above a tiny positive minimum.
    void SetMass(float mass);

    /// Accumulated until the next physics step of a dynamic body; ignored by kinematic bodies.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// Bumped whenever a body appears or goes, so colliders re-resolve their body.
    static std::uint64_t Generation();

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsWorld;
    template <class, class>
    friend class BodyRegistry;
    friend class ContactSolver;

    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 force_{0.0f};
    glm::vec3 torque_{0.0f};
    glm::vec3 pendingPosition_{0.0f};
    glm::quat pendingRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasPendingPosition_ = false;
    bool hasPendingRotation_ = false;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool resolved_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float mass_ = 1.0f;
    PhysicsWorld* world_ = nullptr;
    std::size_t slot_ = 0;
};

} // namespace engine
