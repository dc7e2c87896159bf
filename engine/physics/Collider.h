#pragma once
#include <cstddef>
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
struct WorldShape;

/// Axis-aligned box in world space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

/// Base of the collision shapes. A collider takes part in physics while it is enabled and its
/// object is active. A trigger reports enter / stay / exit notices for everything it overlaps; a
/// solid collider stops dynamic bodies and reports collision notices. Notices go to every
/// component of the collider's object and, when different, of its rigid body's object.
class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger) { isTrigger_ = isTrigger; }

    /// The RigidBody on this object or its nearest ancestor, or null for a static collider.
    RigidBody* AttachedRigidBody() const;
    /// World-space bounding box of the shape as placed now.
    Bounds WorldBounds() const;
    /// True while the collider takes part in the physics world.
    bool IsRegistered() const { return registered_; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsWorld;
    friend class ContactSolver;
    template <class>
    friend class ContactTracker;
    /// Writes the shape as placed in the world now.
    virtual void BuildShape(WorldShape& out) const = 0;

    bool isTrigger_ = false;
    bool registered_ = false;
    /// Set while the world holds any reference to this collider (its slot or a contact).
    PhysicsWorld* world_ = nullptr;
    std::uint32_t id_ = 0;
    std::size_t slot_ = 0;
    int contactCount_ = 0;
    mutable RigidBody* body_ = nullptr;
    mutable std::uint64_t bodyGeneration_ = 0;
};

} // namespace engine
