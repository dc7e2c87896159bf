#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A box around `Center` (local to the object) of full edge lengths `Size`, turned and scaled
/// with the object.
class BoxCollider : public Collider {
public:
    glm::vec3 Center() const { return center_; }
    void SetCenter(const glm::vec3& center) { center_ = center; }
    glm::vec3 Size() const { return size_; }
    /// Negative edges count by their length.
    void SetSize(const glm::vec3& size);

private:
    void BuildShape(WorldShape& out) const override;

    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

} // namespace engine
