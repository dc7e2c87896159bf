/*
 * Turns a direction command into a velocity and, on each physics step, into a bounded target
 * position for the rigid body.
 */
#include "game/crowds/CrowdMovement.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"

namespace Kestrun::Scripts::Systems::Crowds {

void CrowdMovement::OnCreated() { startXPosition = GetTransform().Position().x; }

void CrowdMovement::Move(const glm::vec3& direction) {
    wantedVelocity = {direction.x * movementSpeed.x, 0.0f, direction.z * movementSpeed.y};
}

// Direct callers bypass the sideways clamp, which is applied in OnPhysicsStep alone.
void CrowdMovement::MovePosition(const glm::vec3& position) {
    if (crowdRigidbody) crowdRigidbody->MovePosition(position);
}

void CrowdMovement::OnPhysicsStep() {
    if (!isVelocityMode) return;
    glm::vec3 p = GetTransform().Position() + wantedVelocity * engine::Time::FixedDeltaTime();
    // With a start x of 2 and the default boundary of 7, x stays between -5 and 9.
    p.x = std::clamp(p.x, startXPosition - horizontalBoundary, startXPosition + horizontalBoundary);
    MovePosition(p);
}

} // namespace Kestrun::Scripts::Systems::Crowds
