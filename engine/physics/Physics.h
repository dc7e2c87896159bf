#pragma once
#include <limits>

#include <glm/vec3.hpp>

#include "engine/physics/RaycastHit.h"

namespace engine {

/// Whether a query may hit trigger volumes.
enum class QueryTriggers { Collide, Ignore };

/// Queries and settings of the running engine's physics world.
class Physics {
public:
    /// Every layer (bit n of a mask stands for layer n).
    static constexpr int AllLayers = ~0;

    /// Casts a ray against every enabled collider whose object's layer is in `layerMask` and
    /// reports the nearest hit within `maxDistance`. A collider that contains the origin is not
    /// hit. `direction` need not be normalised; a zero direction hits nothing.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                        int layerMask = AllLayers, QueryTriggers triggers = QueryTriggers::Collide);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = AllLayers);

    /// Acceleration applied to dynamic bodies that use gravity; (0, -9.81, 0) by default.
    static glm::vec3 Gravity();
    static void SetGravity(const glm::vec3& gravity);
};

} // namespace engine
