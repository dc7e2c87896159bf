#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

/// A circle of `Radius` around the offset, scaled by the larger of the object's X and Y scale.
class CircleCollider2D : public Collider2D {
public:
    float Radius() const { return radius_; }
    /// Negative radii count as 0.
    void SetRadius(float radius) { radius_ = radius < 0.0f ? 0.0f : radius; }

private:
    void BuildShape(Shape2D& out) const override;

    float radius_ = 0.5f;
};

} // namespace engine
