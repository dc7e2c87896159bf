#pragma once
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

class Collider2D;
class RigidBody2D;

/// A solid 2D contact as one side of the pair sees it. `normal` points from the other collider
/// toward this side; `point` lies on the touching edge. Exit notices carry the last contact seen.
/// Valid only during the notice.
struct Collision2D {
    Collider2D* other = nullptr;
    RigidBody2D* rigidBody = nullptr;
    std::string_view tag;
    glm::vec2 point{0.0f};
    glm::vec2 normal{0.0f, 1.0f};

    bool CompareTag(std::string_view t) const { return tag == t; }
};

} // namespace engine
