#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace engine {

/// Walks its object over the walkable ground toward a destination, in a straight line at `speed`
/// units per second of scaled time, and stops within `stoppingDistance` of it.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float stoppingDistance = 0.0f;
    /// The areas the agent may walk on and be sent to.
    int areaMask = NavMesh::AllAreas;

    /// Sends the agent to the walkable point of its areas nearest to `target`. False (and the
    /// current destination kept) when there is no such point.
    bool SetDestination(const glm::vec3& target);
    /// The point the agent walks to, or its last one.
    glm::vec3 Destination() const { return destination_; }
    bool HasPath() const { return hasPath_; }
    /// Straight-line distance left to the destination; 0 without a path.
    float RemainingDistance() const;
    /// Stops walking and forgets the destination.
    void ResetPath() { hasPath_ = false; }
    bool IsStopped() const { return stopped_; }
    /// Pauses (or resumes) the walk, keeping the destination.
    void SetIsStopped(bool stopped) { stopped_ = stopped; }

protected:
    void OnFrame() override;

private:
    glm::vec3 destination_{0.0f};
    bool hasPath_ = false;
    bool stopped_ = false;
};

} // namespace engine
