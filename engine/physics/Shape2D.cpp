/*
 * Tests two placed 2D shapes for contact and works out the normal, depth and point the solver
 * needs. The entry point picks a routine by the kinds of the shapes; boxes are handled through
 * their own axes, and `out` is written only when the test succeeds.
 */
#include "engine/physics/Shape2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace engine {
namespace {

using Kind = Shape2D::Kind;

// Dot products are enough to undo the rotation because the box axes are unit length and
// perpendicular.
glm::vec2 ToLocal(const Shape2D& box, const glm::vec2& world) {
    const glm::vec2 d = world - box.center;
    return {glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1])};
}

glm::vec2 ToWorld(const Shape2D& box, const glm::vec2& local) {
    return box.center + box.axis[0] * local.x + box.axis[1] * local.y;
}

bool CircleCircle(const Shape2D& a, const Shape2D& b, float margin, Contact2D& out) {
    const glm::vec2 d = a.center - b.center;
    const float reach = a.radius + b.radius + margin;
    const float dist2 = glm::dot(d, d);
    if (dist2 >= reach * reach) return false;
    const float dist = std::sqrt(dist2);
    // Concentric circles have no preferred direction; up keeps resting contacts sensible.
    out.normal = dist > 1e-6f ? d / dist : glm::vec2(0, 1);
    out.depth = a.radius + b.radius - dist;
    // The point lies midway through the overlap. With both radii 1 and centres 1.5 apart, depth is
    // 0.5 and the point sits 0.75 from each centre.
    out.point = a.center - out.normal * (a.radius - out.depth * 0.5f);
    return true;
}

// Circle `c` against box `b`; the normal points from the box toward the circle.
bool CircleBox(const Shape2D& c, const Shape2D& b, float margin, Contact2D& out) {
    const glm::vec2 p = ToLocal(b, c.center);
    // Clamping gives the box point nearest the centre; it equals `p` when the centre is inside,
    // which makes `diff` zero.
    const glm::vec2 q = glm::clamp(p, -b.half, b.half);
    const glm::vec2 diff = p - q;
    const float dist2 = glm::dot(diff, diff);
    if (dist2 > 0.0f) {
        const float reach = c.radius + margin;
        if (dist2 >= reach * reach) return false;
        const float dist = std::sqrt(dist2);
        const glm::vec2 local = diff / dist;
        out.normal = b.axis[0] * local.x + b.axis[1] * local.y;
        out.depth = c.radius - dist;
        out.point = ToWorld(b, q);
        return true;
    }
    // The centre is inside: leave through the nearest edge.
    const glm::vec2 room = b.half - glm::abs(p);
    const int axis = room.x <= room.y ? 0 : 1;
    const float side = p[axis] < 0.0f ? -1.0f : 1.0f;
    out.normal = b.axis[axis] * side;
    // The circle must clear the edge with its whole radius. For half (2, 1), centre (1.5, 0.2) and
    // radius 0.5, the room is (0.5, 0.8), so it leaves along x with depth 1.
    out.depth = c.radius + room[axis];
    glm::vec2 onEdge = p;
    onEdge[axis] = b.half[axis] * side;
    out.point = ToWorld(b, onEdge);
    return true;
}

// Half the length of the box's shadow on a unit axis: a square with half 1 seen along its diagonal
// reaches about 1.414.
float Reach(const Shape2D& box, const glm::vec2& axis) {
    return box.half.x * std::abs(glm::dot(box.axis[0], axis)) + box.half.y * std::abs(glm::dot(box.axis[1], axis));
}

// Separating axes of both rectangles; the least overlap gives the normal.
bool BoxBox(const Shape2D& a, const Shape2D& b, float margin, Contact2D& out) {
    const glm::vec2 d = a.center - b.center;
    const glm::vec2 axes[4] = {a.axis[0], a.axis[1], b.axis[0], b.axis[1]};
    float best = std::numeric_limits<float>::infinity();
    glm::vec2 normal(0, 1);
    for (const glm::vec2& axis : axes) {
        const float along = glm::dot(d, axis);
        const float overlap = Reach(a, axis) + Reach(b, axis) - std::abs(along);
        // One axis with a gap of at least the margin proves the boxes apart, so the remaining axes
        // need no test.
        if (overlap <= -margin) return false;
        if (overlap < best) {
            best = overlap;
            // `d` runs from b to a, so flipping the axis when `along` is negative makes the normal
            // point toward a.
            normal = along < 0.0f ? -axis : axis;
        }
    }
    out.normal = normal;
    out.depth = best;
    out.point = a.center - normal * (Reach(a, normal) - best * 0.5f);
    return true;
}

} // namespace

bool ShapesContact2D(const Shape2D& a, const Shape2D& b, float margin, Contact2D& out) {
    if (a.kind == Kind::Circle && b.kind == Kind::Circle) return CircleCircle(a, b, margin, out);
    if (a.kind == Kind::Box && b.kind == Kind::Box) return BoxBox(a, b, margin, out);
    if (a.kind == Kind::Circle) return CircleBox(a, b, margin, out);
    if (!CircleBox(b, a, margin, out)) return false;
    // The circle was passed first, so the normal points toward b and has to be turned toward a;
    // depth and point are the same either way.
    out.normal = -out.normal;
    return true;
}

} // namespace engine
