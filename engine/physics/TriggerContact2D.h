#pragma once
#include <string_view>

namespace engine {

class Collider2D;
class RigidBody2D;

/// A 2D trigger notice as one side of the pair sees it: the other collider, the tag of its scene
/// object and its rigid body (null when it has none). Valid only during the notice.
struct TriggerContact2D {
    Collider2D* other = nullptr;
    std::string_view tag;
    RigidBody2D* rigidBody = nullptr;

    bool CompareTag(std::string_view t) const { return tag == t; }
};

} // namespace engine
