#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere around `Center` (local to the object) of `Radius`, scaled by the largest axis of the
/// object's world scale.
class SphereCollider : public Collider {
public:
    glm::vec3 Center() const { return center_; }
    void SetCenter(const glm::vec3& center) { center_ = center; }
    float Radius() const { return radius_; }
    /// Negative radii count as 0.
    void SetRadius(float radius) { radius_ = radius < 0.0f ? 0.0f : radius; }

private:
    void BuildShape(WorldShape& out) const override;

    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

} // namespace engine
