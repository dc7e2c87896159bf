#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

/// A rectangle of full edge lengths `Size` around the offset, turned with the object about Z and
/// scaled by its X and Y scale.
class BoxCollider2D : public Collider2D {
public:
    glm::vec2 Size() const { return size_; }
    /// Negative edges count by their length.
    void SetSize(const glm::vec2& size);

private:
    void BuildShape(Shape2D& out) const override;

    glm::vec2 size_{1.0f};
};

} // namespace engine
