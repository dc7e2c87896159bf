/*
 * Moves an object straight toward a point that SetDestination has snapped to the walkable ground.
 * OnFrame advances it from its current position each frame and drops the path on arrival, while
 * destination_ keeps its value.
 */
#include "engine/nav/NavMeshAgent.h"

#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    NavMeshHit hit;
    if (!NavMesh::SamplePosition(target, hit, std::numeric_limits<float>::max(), areaMask)) return false;
    destination_ = hit.position;
    hasPath_ = true;
    // A new destination also resumes a paused agent; a failed call leaves the pause as it was.
    stopped_ = false;
    return true;
}

float NavMeshAgent::RemainingDistance() const {
    return hasPath_ ? glm::distance(GetTransform().Position(), destination_) : 0.0f;
}

void NavMeshAgent::OnFrame() {
    if (!hasPath_ || stopped_) return;
    Transform& t = GetTransform();
    const glm::vec3 position = t.Position();
    const glm::vec3 toGo = destination_ - position;
    const float left = glm::length(toGo);
    if (left <= stoppingDistance) {
        hasPath_ = false;
        return;
    }
    const float step = speed * Time::DeltaTime();
    // A zero or negative step, as with scaled time at a standstill, keeps the path for later.
    if (!(step > 0.0f)) return;
    // Arriving exactly, never overshooting, so the walk ends instead of oscillating.
    const float reach = left - stoppingDistance;
    if (step >= reach) {
        // With 10 left and a stopping distance of 2, reach is 8, so the object moves 0.8 of the
        // way.
        t.SetPosition(position + toGo * (reach / left));
        hasPath_ = false;
    } else {
        t.SetPosition(position + toGo * (step / left));
    }
}

} // namespace engine
