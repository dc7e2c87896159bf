#pragma once
#include <cstddef>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class RigidBody;

/// The engine's physics world. Each fixed step it integrates dynamic bodies, applies pending
/// kinematic moves, finds contacts where the bodies now are (sort-and-sweep broad phase), pushes
/// dynamic bodies out of solid static and kinematic colliders, and then delivers the trigger and
/// collision notices in a fixed order. Colliders and bodies register themselves while enabled.
/// The 2D world is a separate PhysicsWorld2D; the engine steps both.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step(float fixedDeltaTime);
    /// Forgets every collider, body and contact without notices (shutdown).
    void Clear();

    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit, int layerMask,
                 QueryTriggers triggers) const;

    std::size_t ColliderCount() const;
    std::size_t BodyCount() const;
    /// Pairs touching after the last step (triggers and solid contacts).
    std::size_t ContactCount() const;

private:
    friend class Collider;
    friend class RigidBody;
    struct State;

    void Register(Collider& collider);
    /// Takes the collider out of the world. With `notify`, every pair it was part of gets its exit
    /// notice now, while both colliders still exist; without, its pairs are dropped silently.
    void Unregister(Collider& collider, bool notify);
    void Register(RigidBody& body);
    void Unregister(RigidBody& body);

    std::unique_ptr<State> state_;
};

} // namespace engine
