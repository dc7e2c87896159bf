#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsProxy.h"

namespace engine {

/// The 3D world's broad phase: sort-and-sweep along the axis the colliders spread the most on.
/// Slots stay ordered by the low end of their bounds between steps, so the insertion sort only
/// repairs what moved.
class BroadPhase {
public:
    void Reserve(std::size_t colliders);
    /// A collider took slot `slot` (the next one).
    void Add(std::uint32_t slot) { order_.push_back(slot); }
    /// The collider of `slot` left and the one of `last` moved into its slot.
    void Remove(std::uint32_t slot, std::uint32_t last);
    void Clear();
    /// Every pair of proxies whose bounds overlap and that may touch, sorted by pair key.
    void FindPairs(const std::vector<PhysicsProxy>& proxies, std::vector<PairCandidate>& candidates);

private:
    struct SweepEntry {
        glm::vec3 min;
        glm::vec3 max;
        std::uint32_t slot;
    };
    std::vector<std::uint32_t> order_;
    std::vector<SweepEntry> sweep_; // bounds in sweep order, packed for the inner loop
    std::vector<PairCandidate> scratch_;
    int axis_ = 0;
};

} // namespace engine
