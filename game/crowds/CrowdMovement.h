#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "game/crowds/IControllable.h"

namespace engine {
class RigidBody;
}

namespace Kestrun::Scripts::Systems::Crowds {

/// Drives a crowd's rigid body: in velocity mode it advances by the wanted velocity every physics
/// step and keeps the body inside a band around its starting x.
class CrowdMovement : public engine::Component, public IControllable {
public:
    engine::RigidBody* crowdRigidbody = nullptr;
    /// x scales the sideways command, y the forward command.
    glm::vec2 movementSpeed{1.0f, 1.0f};
    float horizontalBoundary = 7;

    void Move(const glm::vec3& value) override;
    void MovePosition(const glm::vec3& position) override;
    void ToggleVelocityMode(bool value) override { isVelocityMode = value; }

    glm::vec3 WantedVelocity() const { return wantedVelocity; }
    glm::vec2 HorizontalBorders() const {
        return {startXPosition - horizontalBoundary, startXPosition + horizontalBoundary};
    }
    bool IsVelocityMode() const { return isVelocityMode; }
    float StartXPosition() const { return startXPosition; }

protected:
    void OnCreated() override;
    void OnPhysicsStep() override;

private:
    float startXPosition = 0;
    bool isVelocityMode = true;
    glm::vec3 wantedVelocity{0.0f};
};

} // namespace Kestrun::Scripts::Systems::Crowds
