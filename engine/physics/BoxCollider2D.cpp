#include "engine/physics/BoxCollider2D.h"

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/Shape2D.h"

namespace engine {

void BoxCollider2D::SetSize(const glm::vec2& size) { size_ = glm::abs(size); }

void BoxCollider2D::BuildShape(Shape2D& out) const {
    const glm::mat4& m = GetTransform().LocalToWorld();
    out.kind = Shape2D::Kind::Box;
    out.center = glm::vec2(m * glm::vec4(Offset(), 0.0f, 1.0f));
    for (int i = 0; i < 2; ++i) {
        // The rectangle lies in the world XY plane: only the planar part of each axis counts.
        const glm::vec2 column(m[i]);
        const float length = glm::length(column);
        glm::vec2 unit(0.0f);
        unit[i] = 1.0f;
        out.axis[i] = length > 1e-12f ? column / length : unit;
        out.half[i] = 0.5f * size_[i] * length;
    }
}

} // namespace engine
