#pragma once
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

/// A perspective camera looking along its object's forward (+Z) axis.
class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    /// Vertical field of view, in degrees.
    float fieldOfView = 60;
    float nearClip = 0.3f;
    float farClip = 1000;
    Color backgroundColor{0.47f, 0.72f, 0.93f, 1};

    /// The camera the scene is drawn with: the first active one tagged "MainCamera", else the
    /// first active camera, else nullptr.
    static Camera* Main();

    /// World to view space; the view looks down -Z as GL expects, with world +X to the right.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }
    /// Screen position in pixels (origin top-left, y down) of a world point, and in z its
    /// distance in front of the camera (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, const glm::vec2& screenSize) const;

private:
    std::size_t registryIndex_ = 0;
};

} // namespace engine
