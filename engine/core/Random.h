#pragma once
#include <cstdint>
#include <glm/vec3.hpp>

namespace engine {

/// The engine's one source of gameplay randomness (the road's generator is separate and exact).
/// Tests and headless runs seed it, so a run is repeatable.
class Random {
public:
    static void InitState(std::uint64_t seed);
    /// Uniform float in [min, max] (both ends reachable).
    static float Range(float min, float max);
    /// Uniform integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    /// Uniform float in [0, 1].
    static float Value();
    /// A random point inside the unit sphere.
    static glm::vec3 InsideUnitSphere();
    /// A random point on the unit sphere.
    static glm::vec3 OnUnitSphere();
};

} // namespace engine
