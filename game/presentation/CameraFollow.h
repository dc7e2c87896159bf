#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Kestrun::Scripts::Systems::Gameplay {

/// Rides behind the target forward and in height with a smoothed lag, never sideways.
class CameraFollow : public engine::Component {
public:
    float smooth = 0.2f;
    engine::Ref<engine::SceneObject> target;

    /// One follow step; `instant` places the rig on its goal at once.
    void UpdatePosition(bool instant);
    glm::vec3 Offset() const { return offset; }
    /// Where the rig rides relative to the target from now on.
    void SetOffset(const glm::vec3& value) { offset = value; }

    /// The standard critically damped spring step toward `goal` (no overshoot).
    static glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& goal, glm::vec3& velocity, float smoothTime,
                                float deltaTime);

protected:
    void OnCreated() override;
    void OnLateFrame() override;

private:
    glm::vec3 offset{0.0f};
    glm::vec3 velocity{0.0f};
};

} // namespace Kestrun::Scripts::Systems::Gameplay
