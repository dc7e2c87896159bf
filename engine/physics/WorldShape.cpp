/*
 * Holds the 3D geometry tests behind the physics world: bounds of a placed shape, overlap, contact
 * and ray hits for spheres and oriented boxes. Overlap and contact share one dispatcher that picks
 * a routine by shape kind, and the overlap test skips the costly contact point between boxes.
 * Normals point from the second shape toward the first. Box axes must be unit length and
 * perpendicular, since local coordinates are taken by plain dot products.
 */
#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace engine {
namespace {

using Kind = WorldShape::Kind;

glm::vec3 ToLocal(const WorldShape& box, const glm::vec3& world) {
    const glm::vec3 d = world - box.center;
    return {glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1]), glm::dot(d, box.axis[2])};
}

glm::vec3 ToWorld(const WorldShape& box, const glm::vec3& local) {
    return box.center + box.axis[0] * local.x + box.axis[1] * local.y + box.axis[2] * local.z;
}

bool SphereSphere(const WorldShape& a, const WorldShape& b, float margin, ShapeContact& out) {
    const glm::vec3 d = a.center - b.center;
    const float reach = a.radius + b.radius + margin;
    const float dist2 = glm::dot(d, d);
    // Comparing squares rejects distant pairs before the square root is needed.
    if (dist2 >= reach * reach) return false;
    const float dist = std::sqrt(dist2);
    // Concentric spheres have no preferred direction; up keeps resting contacts sensible.
    out.normal = dist > 1e-6f ? d / dist : glm::vec3(0, 1, 0);
    out.depth = a.radius + b.radius - dist;
    out.point = a.center - out.normal * (a.radius - out.depth * 0.5f);
    return true;
}

// Sphere `s` against box `b`; the normal points from the box toward the sphere.
bool SphereBox(const WorldShape& s, const WorldShape& b, float margin, ShapeContact& out) {
    const glm::vec3 p = ToLocal(b, s.center);
    // The nearest point of the box to the centre. If the centre is inside, nothing is clamped and
    // `diff` is zero, which selects the second half of the function.
    const glm::vec3 q = glm::clamp(p, -b.half, b.half);
    const glm::vec3 diff = p - q;
    const float dist2 = glm::dot(diff, diff);
    if (dist2 > 0.0f) {
        const float reach = s.radius + margin;
        if (dist2 >= reach * reach) return false;
        const float dist = std::sqrt(dist2);
        const glm::vec3 local = diff / dist;
        out.normal = b.axis[0] * local.x + b.axis[1] * local.y + b.axis[2] * local.z;
        out.depth = s.radius - dist;
        out.point = ToWorld(b, q);
        return true;
    }
    // Centre inside the box: leave through the nearest face.
    int face = 0;
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        const float gap = b.half[i] - std::abs(p[i]);
        if (gap < best) {
            best = gap;
            face = i;
        }
    }
    const float sign = p[face] < 0.0f ? -1.0f : 1.0f;
    out.normal = b.axis[face] * sign;
    // The way out is the distance to the nearest face plus the full radius: a centre 0.2 below the
    // top face with radius 0.5 gives depth 0.7.
    out.depth = s.radius + best;
    glm::vec3 onFace = p;
    onFace[face] = b.half[face] * sign;
    out.point = ToWorld(b, onFace);
    return true;
}

// Separating-axis test of two oriented boxes; the normal points from b toward a.
bool BoxBox(const WorldShape& a, const WorldShape& b, float margin, ShapeContact& out, bool wantPoint) {
    const glm::vec3 t = b.center - a.center;
    float bestDepth = std::numeric_limits<float>::infinity();
    glm::vec3 bestAxis(0, 1, 0);

    // Measures the overlap of both boxes on one axis and keeps the best axis so far. Returns false
    // once the axis shows a gap of at least the margin, which settles the whole test.
    auto test = [&](glm::vec3 axis, bool face) {
        const float len2 = glm::dot(axis, axis);
        // The cross product of nearly parallel edges is almost zero, and dividing by its length
        // would give a meaningless direction.
        if (len2 < 1e-8f) return true; // parallel edges: covered by the face axes
        axis /= std::sqrt(len2);
        const float ra = a.half.x * std::abs(glm::dot(a.axis[0], axis)) +
                         a.half.y * std::abs(glm::dot(a.axis[1], axis)) +
                         a.half.z * std::abs(glm::dot(a.axis[2], axis));
        const float rb = b.half.x * std::abs(glm::dot(b.axis[0], axis)) +
                         b.half.y * std::abs(glm::dot(b.axis[1], axis)) +
                         b.half.z * std::abs(glm::dot(b.axis[2], axis));
        const float d = glm::dot(t, axis);
        const float depth = ra + rb - std::abs(d);
        if (depth <= -margin) return false;
        // Edge axes win only when clearly shallower, so flat resting contacts keep a face normal.
        const bool better = face ? depth < bestDepth : depth < bestDepth * 0.95f - 1e-4f;
        if (better) {
            bestDepth = depth;
            // `t` points from a to b, so an axis that agrees with it is reversed to make the
            // normal point toward a.
            bestAxis = d > 0.0f ? -axis : axis;
        }
        return true;
    };

    // Face axes are tested before the nine edge pairs, because the edge rule compares against the
    // best face depth.
    for (int i = 0; i < 3; ++i)
        if (!test(a.axis[i], true)) return false;
    for (int i = 0; i < 3; ++i)
        if (!test(b.axis[i], true)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(glm::cross(a.axis[i], b.axis[j]), false)) return false;

    out.normal = bestAxis;
    out.depth = bestDepth;
    if (!wantPoint) return true;

    // The corners of a that reach deepest into b, averaged: a face, an edge or a single corner.
    const glm::vec3 into = -bestAxis;
    float deepest = -std::numeric_limits<float>::infinity();
    glm::vec3 corners[8];
    float reach[8];
    for (int k = 0; k < 8; ++k) {
        // The three low bits of `k` choose the signs, so 0 to 7 visits each corner once; k = 5 is
        // +x, -y, +z.
        const glm::vec3 local((k & 1) ? a.half.x : -a.half.x, (k & 2) ? a.half.y : -a.half.y,
                              (k & 4) ? a.half.z : -a.half.z);
        corners[k] = ToWorld(a, local);
        reach[k] = glm::dot(corners[k], into);
        deepest = std::max(deepest, reach[k]);
    }
    // Corners almost as deep as the deepest one count too, so a slightly tilted face still
    // averages to its middle instead of jumping to one corner. A largest half extent of 1 allows
    // 0.021.
    const float tolerance = 1e-3f + 0.02f * std::max({a.half.x, a.half.y, a.half.z});
    glm::vec3 sum(0.0f);
    int count = 0;
    for (int k = 0; k < 8; ++k)
        if (reach[k] >= deepest - tolerance) {
            sum += corners[k];
            ++count;
        }
    // The average lies on a's deepest side; half the depth back along the normal puts it in the
    // middle of the overlap.
    out.point = sum / static_cast<float>(count) + bestAxis * (bestDepth * 0.5f);
    return true;
}

bool Contact(const WorldShape& a, const WorldShape& b, float margin, ShapeContact& out, bool wantPoint) {
    if (a.kind == Kind::Sphere && b.kind == Kind::Sphere) return SphereSphere(a, b, margin, out);
    if (a.kind == Kind::Sphere) return SphereBox(a, b, margin, out);
    if (b.kind == Kind::Sphere) {
        if (!SphereBox(b, a, margin, out)) return false;
        // SphereBox was called with the sphere first, so its normal points toward b and is
        // reversed to keep the rule.
        out.normal = -out.normal;
        return true;
    }
    return BoxBox(a, b, margin, out, wantPoint);
}

} // namespace

void WorldShape::ComputeBounds() {
    if (kind == Kind::Sphere) {
        min = center - glm::vec3(radius);
        max = center + glm::vec3(radius);
        return;
    }
    glm::vec3 extent(0.0f);
    // Each box axis adds its absolute share to each world axis. A cube with half 1 turned 45
    // degrees about z gets an extent of about 1.414 in x and y, and 1 in z.
    for (int i = 0; i < 3; ++i) extent += glm::abs(axis[i]) * half[i];
    min = center - extent;
    max = center + extent;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    ShapeContact c;
    // The depth check makes overlap strict: shapes that only touch do not overlap.
    return Contact(a, b, 0.0f, c, false) && c.depth > 0.0f;
}

bool ShapesContact(const WorldShape& a, const WorldShape& b, float margin, ShapeContact& out) {
    return Contact(a, b, margin, out, true);
}

// Expects a unit `direction`, since the sphere formula drops its squared length and distances are
// read straight from the ray parameter. A ray that starts inside a shape does not hit it, and
// `distance` and `normal` are left untouched on a miss.
bool RayShape(const WorldShape& s, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
              float& distance, glm::vec3& normal) {
    if (s.kind == Kind::Sphere) {
        const glm::vec3 m = origin - s.center;
        const float c = glm::dot(m, m) - s.radius * s.radius;
        if (c <= 0.0f) return false; // starts inside
        const float b = glm::dot(m, direction);
        if (b > 0.0f) return false; // points away
        const float disc = b * b - c;
        if (disc < 0.0f) return false;
        // The smaller root is where the ray enters. From 5 units away straight at a sphere of
        // radius 1, b is -5, c is 24 and disc is 1, so t is 4.
        const float t = -b - std::sqrt(disc);
        if (t > maxDistance) return false;
        distance = t < 0.0f ? 0.0f : t;
        normal = glm::normalize(origin + direction * distance - s.center);
        return true;
    }
    const glm::vec3 o = ToLocal(s, origin);
    const glm::vec3 d(glm::dot(direction, s.axis[0]), glm::dot(direction, s.axis[1]), glm::dot(direction, s.axis[2]));
    if (std::abs(o.x) < s.half.x && std::abs(o.y) < s.half.y && std::abs(o.z) < s.half.z) return false;
    float tMin = 0.0f;
    float tMax = maxDistance;
    int enterAxis = -1;
    float enterSign = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
        // them, and otherwise they set no limit. This also avoids dividing by zero.
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > s.half[i]) return false;
            continue;
        }
        float t1 = (-s.half[i] - o[i]) / d[i];
        float t2 = (s.half[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        // Keeps the latest entry over the three axes. Equality counts, so a ray starting exactly
        // on a face and heading inward hits it at distance 0.
        if (t1 >= tMin) {
            tMin = t1;
            enterAxis = i;
            // Moving along +axis the ray enters through the negative face, so the normal faces
            // back against the ray.
            enterSign = d[i] > 0.0f ? -1.0f : 1.0f;
        }
        tMax = std::min(tMax, t2);
        // The ray has left one pair of faces, or run out of length, before entering another. For
        // half 1, a start at x = -5 going +x enters at 4 and leaves at 6, so a maximum of 3
        // misses.
        if (tMin > tMax) return false;
    }
    // No face was entered at or after the origin, as when the ray starts on a face and heads
    // straight out.
    if (enterAxis < 0) return false;
    distance = tMin;
    normal = s.axis[enterAxis] * enterSign;
    return true;
}

} // namespace engine
