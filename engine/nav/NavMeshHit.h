#pragma once
#include <limits>

#include <glm/vec3.hpp>

namespace engine {

/// The answer of a navigation-mesh sample: the walkable point found, its distance from the
/// sampled point and the area mask of the walkable region it lies on. When nothing was found,
/// `hit` is false and `position` is infinite.
struct NavMeshHit {
    glm::vec3 position{std::numeric_limits<float>::infinity()};
    float distance = std::numeric_limits<float>::infinity();
    int mask = 0;
    bool hit = false;
};

} // namespace engine
