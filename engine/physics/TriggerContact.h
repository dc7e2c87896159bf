#pragma once
#include <string_view>

namespace engine {

class Collider;
class RigidBody;

/// A trigger notice as one side of the pair sees it: the other collider, the tag of the other
/// collider's scene object and the other collider's rigid body (null when it has none).
/// Valid only during the notice.
struct TriggerContact {
    Collider* other = nullptr;
    std::string_view tag;
    RigidBody* rigidBody = nullptr;

    bool CompareTag(std::string_view t) const { return tag == t; }
};

} // namespace engine
