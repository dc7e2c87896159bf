/*
 * Places the sphere in the world: the matrix moves its centre and the largest axis scale sets its
 * radius.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/WorldShape.h"

namespace engine {

void SphereCollider::BuildShape(WorldShape& out) const {
    const glm::mat4& m = GetTransform().LocalToWorld();
    out.kind = WorldShape::Kind::Sphere;
    out.center = glm::vec3(m * glm::vec4(center_, 1.0f));
    // The column lengths are the scales along the object's axes: (1, 2, 3) turns radius 0.5 into
    // 1.5.
    const float scale = std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    out.radius = radius_ * scale;
    // Reads the centre and radius, so it must come last.
    out.ComputeBounds();
}

} // namespace engine
