#pragma once
#include <glm/vec2.hpp>

namespace engine {

/// A 2D collider's shape placed in the world for one step: a circle or an oriented rectangle.
/// Internal to the physics layer.
struct Shape2D {
    enum class Kind : unsigned char { Circle, Box };
    Kind kind = Kind::Circle;
    glm::vec2 center{0.0f};
    /// Box: unit axes and half edge lengths along them.
    glm::vec2 axis[2] = {{1, 0}, {0, 1}};
    glm::vec2 half{0.0f};
    float radius = 0.0f;
};

/// Penetration of shape `a` into shape `b`: `normal` points from b toward a, `depth` is how far a
/// must move along it to separate (negative when apart by that much), `point` lies between them.
struct Contact2D {
    glm::vec2 normal{0.0f, 1.0f};
    glm::vec2 point{0.0f};
    float depth = 0.0f;
};

/// Fills `out` and returns true when the shapes are closer than `margin` (depth > -margin).
bool ShapesContact2D(const Shape2D& a, const Shape2D& b, float margin, Contact2D& out);

} // namespace engine
