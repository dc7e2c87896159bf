#pragma once
#include <glm/vec3.hpp>

namespace engine {

/// A collider's shape placed in the world for one query: a sphere or an oriented box, with its
/// axis-aligned bounds. Internal to the physics layer.
struct WorldShape {
    enum class Kind : unsigned char { Sphere, Box };
    Kind kind = Kind::Sphere;
    glm::vec3 center{0.0f};
    /// Box: unit axes and half edge lengths along them.
    glm::vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    glm::vec3 half{0.0f};
    /// Sphere radius.
    float radius = 0.0f;
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    void ComputeBounds();
};

/// Penetration of shape `a` into shape `b`: `normal` points from b toward a, `depth` is how far
/// a must move along it to separate (negative when apart by that much), `point` lies on the
/// touching surface.
struct ShapeContact {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 point{0.0f};
    float depth = 0.0f;
};

/// True when the two shapes share interior volume.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);
/// Fills `out` and returns true when the shapes are closer than `margin` (depth > -margin).
bool ShapesContact(const WorldShape& a, const WorldShape& b, float margin, ShapeContact& out);
/// Ray against a shape; `direction` is unit length. A ray starting inside the shape misses.
bool RayShape(const WorldShape& s, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
              float& distance, glm::vec3& normal);

} // namespace engine
