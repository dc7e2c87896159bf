#pragma once
#include <glm/vec3.hpp>

namespace Kestrun::Scripts::Systems::Crowds {

/// How states command a crowd's movement.
class IControllable {
public:
    virtual ~IControllable() = default;
    /// Sets the wanted velocity from a direction (its y is ignored).
    virtual void Move(const glm::vec3& value) = 0;
    /// Moves the rigid body to a world position through the physics engine.
    virtual void MovePosition(const glm::vec3& position) = 0;
    virtual void ToggleVelocityMode(bool value) = 0;
};

} // namespace Kestrun::Scripts::Systems::Crowds
