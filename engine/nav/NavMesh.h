#pragma once
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/nav/NavMeshHit.h"

namespace engine {

/// The walkable ground: flat, level rectangles registered by the scene, each on one area
/// (0..31; bit n of an area mask stands for area n). There are no obstacles, so any two points of
/// one rectangle are joined by a straight walk.
class NavMesh {
public:
    /// Every area.
    static constexpr int AllAreas = ~0;

    /// A handle to a registered rectangle; 0 is never given out.
    using RegionId = std::uint32_t;

    /// Registers the rectangle of full edge lengths `size` (x, z) centred on `center`, level at
    /// the centre's height. Negative edges count by their length; an area outside 0..31 is 0.
    static RegionId AddWalkableRectangle(const glm::vec3& center, const glm::vec2& size, int area = 0);
    /// Forgets a rectangle; an unknown handle changes nothing.
    static void RemoveWalkableRectangle(RegionId id);
    static void Clear();
    static int RegionCount();

    /// Finds the walkable point nearest to `sourcePosition` on the areas of `areaMask` within
    /// `maxDistance`. Equal distances go to the older rectangle.
    static bool SamplePosition(const glm::vec3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
};

} // namespace engine
