#pragma once
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace Corvel::Scripts::Utilities {

/// Extension operations of the framework's toolbox.
class CustomExtensions {
public:
    /// Signed distance from `from` along `direction` (normalised) to the plane through `to`
    /// perpendicular to it; 0 for a zero direction.
    static float GetDistanceAlong(const glm::vec3& from, const glm::vec3& to, const glm::vec3& direction) {
        const float len = glm::length(direction);
        if (len <= 0.0f) return 0.0f;
        return glm::dot(to - from, direction / len);
    }
};

} // namespace Corvel::Scripts::Utilities
