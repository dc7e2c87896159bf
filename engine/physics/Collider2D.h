#pragma once
#include <cstddef>
#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld2D;
class RigidBody2D;
struct Shape2D;

/// Base of the 2D collision shapes, which live in the world's XY plane (z is ignored). A 2D
/// collider meets only 2D colliders. Triggers report enter / stay / exit notices for everything
/// they overlap; a solid collider stops dynamic 2D bodies and reports 2D collision notices. Notices
/// go to every component of the collider's object and, when different, of its body's object.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger) { isTrigger_ = isTrigger; }
    /// Shape centre relative to the object, in its local units.
    glm::vec2 Offset() const { return offset_; }
    void SetOffset(const glm::vec2& offset) { offset_ = offset; }

    /// The RigidBody2D on this object or its nearest ancestor, or null for a static collider.
    RigidBody2D* AttachedRigidBody() const;
    /// True while the collider takes part in the 2D world.
    bool IsRegistered() const { return registered_; }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsWorld2D;
    template <class>
    friend class ContactTracker;
    /// Writes the shape as placed in the world now.
    virtual void BuildShape(Shape2D& out) const = 0;

    bool isTrigger_ = false;
    bool registered_ = false;
    glm::vec2 offset_{0.0f};
    /// Set while the world holds any reference to this collider.
    PhysicsWorld2D* world_ = nullptr;
    std::uint32_t id_ = 0;
    /// Pairs it is part of, so leaving stops looking once they are all gone.
    int contactCount_ = 0;
};

} // namespace engine
