#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {
class RigidBody;
}

namespace Kestrun::Scripts::Systems::Crowds {

/// Broken pieces flung apart when spawned; the object removes itself after its life time.
class Shattered : public engine::Component {
public:
    float lifeTime = 5;
    /// Range (min, max) of the random launch speeds and spins.
    glm::vec2 forceRage{-10.0f, 10.0f};
    /// Added to each random direction to bias the flight (upward by default).
    glm::vec3 directionWeights{0.0f, 1.0f, 0.0f};
    std::vector<engine::RigidBody*> brokenPieces;

protected:
    void OnEnabled() override;
};

} // namespace Kestrun::Scripts::Systems::Crowds
