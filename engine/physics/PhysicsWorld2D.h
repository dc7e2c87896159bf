#pragma once
#include <cstddef>
#include <memory>

#include <glm/vec2.hpp>

namespace engine {

class Collider2D;
class RigidBody2D;

/// The 2D world in the XY plane, stepped by the engine right after the 3D world. Each step
/// it integrates dynamic 2D bodies, applies pending moves, finds the touching pairs, pushes dynamic
/// bodies out of solid static and kinematic colliders, and then delivers the 2D trigger and
/// collision notices. Pairs are tested all against all: the 2D layer is meant for a handful of
/// bodies, not crowds.
class PhysicsWorld2D {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    void Step(float fixedDeltaTime);
    /// Forgets every collider, body and contact without notices (shutdown).
    void Clear();

    /// Acceleration of dynamic 2D bodies (times their gravity scale); (0, -9.81) by default.
    glm::vec2 Gravity() const;
    void SetGravity(const glm::vec2& gravity);

    std::size_t ColliderCount() const;
    std::size_t BodyCount() const;
    /// Pairs touching after the last step (triggers and solid contacts).
    std::size_t ContactCount() const;

private:
    friend class Collider2D;
    friend class RigidBody2D;
    struct State;

    void Register(Collider2D& collider);
    /// Takes the collider out. With `notify`, every pair it was part of gets its exit notice now,
    /// while both colliders still exist; without, its pairs are dropped silently.
    void Unregister(Collider2D& collider, bool notify);
    void Register(RigidBody2D& body);
    void Unregister(RigidBody2D& body);

    std::unique_ptr<State> state_;
};

} // namespace engine
