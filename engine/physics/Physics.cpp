/*
 * Forwards static calls to the physics world of the current engine, looked up anew on each call,
 * so no state is kept here.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                      int layerMask, QueryTriggers triggers) {
    return Engine::Current().Physics().Raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    // Takes the hit before the distance, unlike the other overload, and has no trigger choice:
    // trigger volumes can be hit.
    return Engine::Current().Physics().Raycast(origin, direction, maxDistance, hit, layerMask, QueryTriggers::Collide);
}

glm::vec3 Physics::Gravity() { return Engine::Current().Physics().Gravity(); }

void Physics::SetGravity(const glm::vec3& gravity) { Engine::Current().Physics().SetGravity(gravity); }

} // namespace engine
