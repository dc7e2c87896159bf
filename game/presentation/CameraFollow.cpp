/*
 * Moves the camera rig after its target. The distance between the two at creation becomes the
 * offset, and each late frame eases the rig toward the target plus that offset with a damped
 * spring, whose velocity carries over from step to step.
 */
#include "game/presentation/CameraFollow.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Kestrun::Scripts::Systems::Gameplay {

void CameraFollow::OnCreated() {
    if (auto* t = target.Get()) offset = GetTransform().Position() - t->GetTransform().Position();
}

void CameraFollow::OnLateFrame() { UpdatePosition(false); }

void CameraFollow::UpdatePosition(bool instant) {
    engine::SceneObject* t = target.Get();
    if (!t) return;
    engine::Transform& rig = GetTransform();
    const glm::vec3 current = rig.Position();
    glm::vec3 goal = t->GetTransform().Position() + offset;
    // Using the rig's own x leaves the spring no sideways distance to close.
    goal.x = current.x;
    if (instant) {
        // Speed left from earlier steps would otherwise push the rig off its goal on the next
        // smoothed step.
        velocity = glm::vec3(0.0f);
        rig.SetPosition(goal);
        return;
    }
    rig.SetPosition(SmoothDamp(current, goal, velocity, smooth, engine::Time::DeltaTime()));
}

glm::vec3 CameraFollow::SmoothDamp(const glm::vec3& current, const glm::vec3& goal, glm::vec3& velocity,
                                   float smoothTime, float deltaTime) {
    // Keeps the division below away from zero when smoothing is set to 0.
    smoothTime = std::max(0.0001f, smoothTime);
    if (deltaTime <= 0) return current;
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: a smoothTime of 0.2 and a step of 0.02 s give omega
    // 10, x 0.2 and a decay of about 0.819.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - goal;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 result = goal + (change + temp) * decay;
    // Never pass the goal.
    if (glm::dot(goal - current, result - goal) > 0) {
        result = goal;
        // The result already equals the goal here, so the velocity becomes zero and the next step
        // starts from rest.
        velocity = (result - goal) / deltaTime;
    }
    return result;
}

} // namespace Kestrun::Scripts::Systems::Gameplay
