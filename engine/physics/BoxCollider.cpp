#include "engine/physics/BoxCollider.h"

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/WorldShape.h"

namespace engine {

void BoxCollider::SetSize(const glm::vec3& size) { size_ = glm::abs(size); }

void BoxCollider::BuildShape(WorldShape& out) const {
    const glm::mat4& m = GetTransform().LocalToWorld();
    out.kind = WorldShape::Kind::Box;
    out.center = glm::vec3(m * glm::vec4(center_, 1.0f));
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(m[i]);
        const float length = glm::length(column);
        // A zero scale flattens the box; keep a valid axis so the tests stay finite.
        glm::vec3 unit(0.0f);
        unit[i] = 1.0f;
        out.axis[i] = length > 1e-12f ? column / length : unit;
        out.half[i] = 0.5f * size_[i] * length;
    }
    out.ComputeBounds();
}

} // namespace engine
