#pragma once
#include <vector>

#include "engine/physics/ContactTracker3D.h"
#include "engine/physics/PhysicsProxy.h"

namespace engine {

class RigidBody;

/// The 3D world's narrow phase and contact resolution: tests the broad phase's candidates, pushes
/// dynamic bodies out of the solid static and kinematic colliders they sink into (taking away
/// the approaching velocity, with friction), then finds the trigger overlaps where the bodies
/// ended up.
class ContactSolver {
public:
    void Reserve(std::size_t pairs) {
        solids_.reserve(pairs / 8);
        triggers_.reserve(pairs);
    }
    /// `found`: every touching pair, solids and triggers, sorted by key.
    void Solve(std::vector<PhysicsProxy>& proxies, const std::vector<PairCandidate>& candidates,
               const std::vector<RigidBody*>& bodies, std::vector<ContactTracker3D::Pair>& found);

private:
    std::vector<ContactTracker3D::Pair> solids_;
    std::vector<ContactTracker3D::Pair> triggers_;
};

} // namespace engine
