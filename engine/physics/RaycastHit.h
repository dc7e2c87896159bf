#pragma once
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class RigidBody;
class Transform;

/// What a ray met first: the collider, the point on its surface, the surface normal there, the
/// distance from the ray's origin and the collider's transform.
struct RaycastHit {
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;
    Transform* transform = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

} // namespace engine
