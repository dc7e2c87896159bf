/*
 * Builds the world-space circle from the object's matrix, the local offset and the radius.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/Shape2D.h"

namespace engine {

void CircleCollider2D::BuildShape(Shape2D& out) const {
    const glm::mat4& m = GetTransform().LocalToWorld();
    out.kind = Shape2D::Kind::Circle;
    out.center = glm::vec2(m * glm::vec4(Offset(), 0.0f, 1.0f));
    // Column lengths are the axis scales: 2 and 3 turn radius 0.5 into 1.5.
    const float scale = std::max(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])));
    out.radius = radius_ * scale;
}

} // namespace engine
