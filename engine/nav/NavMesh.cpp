/*
 * Stores walkable rectangles in one shared registry and answers nearest-point queries by scanning
 * them all. Adding appends and removing keeps the order of the rest, so the list stays oldest
 * first, which the tie rule of SamplePosition relies on.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/StaticState.h"

namespace engine {
namespace {

struct Region {
    NavMesh::RegionId id;
    glm::vec3 center;
    glm::vec2 half;
    int area;
};

struct Registry {
    std::vector<Region> regions; // oldest first
    NavMesh::RegionId nextId = 1;
};

Registry& Regions() { return StaticState<Registry>::Get(); }

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

NavMesh::RegionId NavMesh::AddWalkableRectangle(const glm::vec3& center, const glm::vec2& size, int area) {
    Registry& r = Regions();
    const RegionId id = r.nextId++;
    // The area becomes a shift count in SamplePosition, where anything outside 0..31 would be
    // undefined for a 32-bit value.
    if (area < 0 || area > 31) area = 0;
    // The half extents must not be negative, or the lower clamp bound in SamplePosition would
    // exceed the upper one.
    r.regions.push_back({id, center, glm::abs(size) * 0.5f, area});
    return id;
}

void NavMesh::RemoveWalkableRectangle(RegionId id) {
    auto& regions = Regions().regions;
    regions.erase(std::remove_if(regions.begin(), regions.end(), [id](const Region& g) { return g.id == id; }),
                  regions.end());
}

void NavMesh::Clear() { Regions().regions.clear(); }

int NavMesh::RegionCount() { return static_cast<int>(Regions().regions.size()); }

bool NavMesh::SamplePosition(const glm::vec3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = {};
    // A broken point or reach has no nearest point; answering one would send agents astray.
    if (!Finite(sourcePosition) || !(maxDistance >= 0.0f)) return false;
    const auto mask = static_cast<std::uint32_t>(areaMask);
    for (const Region& g : Regions().regions) {
        if (!(mask & (1u << g.area))) continue;
        // Clamping x and z gives the nearest point of the rectangle. With centre x 0 and half 2, a
        // source at x 5 lands on 2. The half's y component holds the extent along z.
        const glm::vec3 p(std::clamp(sourcePosition.x, g.center.x - g.half.x, g.center.x + g.half.x), g.center.y,
                          std::clamp(sourcePosition.z, g.center.z - g.half.y, g.center.z + g.half.y));
        const float distance = glm::distance(p, sourcePosition);
        // The distance starts out infinite, so the first region in reach is taken; after that only
        // a strictly nearer one replaces it.
        if (distance > maxDistance || distance >= hit.distance) continue;
        hit.position = p;
        hit.distance = distance;
        hit.mask = static_cast<int>(1u << g.area);
        hit.hit = true;
    }
    return hit.hit;
}

} // namespace engine
