#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"

namespace engine {

/// One live particle, in world space.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    Color color;
    float size = 0.0f;
    float age = 0.0f;
    float lifetime = 0.0f;
    /// Counts the effect's particles, so each keeps its own look (its tumble) as others die.
    std::uint32_t id = 0;
};

} // namespace engine
