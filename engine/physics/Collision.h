#pragma once
#include <string_view>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class RigidBody;

/// A solid contact as one side of the pair sees it. `normal` points from the other collider
/// toward this side (up for a body resting on the ground); `point` lies on the touching surface.
/// Exit notices carry the last contact seen. Valid only during the notice.
struct Collision {
    Collider* other = nullptr;
    RigidBody* rigidBody = nullptr;
    std::string_view tag;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};

    bool CompareTag(std::string_view t) const { return tag == t; }
};

} // namespace engine
