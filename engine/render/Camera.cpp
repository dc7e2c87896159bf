/*
 * Keeps the live cameras in construction order, each adding itself when built and removing itself
 * when destroyed, and picks from them the one to draw with. The matrices are built on each call
 * from the owner's transform and the public settings, so a change to either shows at once.
 * WorldToScreenPoint goes through the same two matrices.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"

namespace engine {
namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> all;
    return all;
}
} // namespace

Camera::Camera() { Registry().push_back(this); }

Camera::~Camera() {
    auto& all = Registry();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (*it == this) {
            // Erasing keeps the order of the others, which Main depends on; it also invalidates
            // the iterator, so the loop must stop here.
            all.erase(it);
            break;
        }
}

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : Registry()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->Owner().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

glm::mat4 Camera::ViewMatrix() const {
    // The world is left-handed (+Z forward); mirroring Z gives GL's right-handed view space.
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
    const Transform& t = GetTransform();
    const glm::mat4 rigid = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return flip * glm::inverse(rigid);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    // Settings typed into a scene must not break the projection: keep them in a usable range.
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    const float nearPlane = std::max(nearClip, 0.01f);
    // With nearClip 0.3 and farClip 0.1 the far plane becomes 0.6, so the depth range never
    // collapses or inverts.
    const float farPlane = std::max(farClip, nearPlane * 2.0f);
    return glm::perspective(glm::radians(fov), aspect > 0 ? aspect : 1.0f, nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const {
    const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix(aspect) * view;
    // A point level with the camera has w = 0, which must not be divided by.
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    // On an 800x600 screen, ndc (0, 0) gives (400, 300) and ndc y = 1 gives row 0.
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y, -view.z};
}

} // namespace engine
