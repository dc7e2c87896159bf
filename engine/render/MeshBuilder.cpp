/*
 * Collects the vertices and triangle indices of simple solids in two growing lists and copies them
 * into a Mesh at the end. Colour and limb settings are stamped on each vertex as it is added, so
 * they must be set before the solid they apply to. The solids emit triangles without regard to
 * winding, then have OrientOutward turn the ones they added away from a reference point. Transform
 * works on the tail of the vertex list, so a part's mark is taken before its first vertex.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

namespace engine {
namespace {

// Clamping first keeps the cast from wrapping; 0.5 gives 127.5, which lround takes to 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

MeshBuilder& MeshBuilder::SetColor(const Color& color) {
    color_[0] = ToByte(color.r);
    color_[1] = ToByte(color.g);
    color_[2] = ToByte(color.b);
    color_[3] = ToByte(color.a);
    return *this;
}

// LimbKind::None clears all four parts and ignores the other arguments, so w is zero for rigid
// vertices, which is what Transform tests before it touches a joint. The setting holds until the
// next call.
MeshBuilder& MeshBuilder::SetLimb(LimbKind kind, float swing, float jointY, float jointZ) {
    limb_ = kind == LimbKind::None ? glm::vec4(0.0f)
                                   : glm::vec4(swing, jointY, jointZ, static_cast<float>(static_cast<int>(kind)));
    return *this;
}

std::uint16_t MeshBuilder::AddVertex(const glm::vec3& position) {
    // Indices are 16 bits wide, so the last vertex accepted here gets index 65534. Where asserts
    // are disabled, callers must keep within this limit themselves.
    assert(vertices_.size() < 65535);
    MeshVertex v;
    v.position = position;
    std::copy(std::begin(color_), std::end(color_), std::begin(v.color));
    v.limb = limb_;
    vertices_.push_back(v);
    return static_cast<std::uint16_t>(vertices_.size() - 1);
}

void MeshBuilder::AddTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    indices_.insert(indices_.end(), {a, b, c});
}

// Splits along the a-c diagonal; both halves run in the quad's own order, so they face the same
// way.
void MeshBuilder::AddQuad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

// A joint stores only Y and Z; its X is taken as 0 going in and dropped coming out. Lifting a part
// by 1 moves a joint at y 0.5 to 1.5, so the limb stays hinged at the same spot. The swing in
// limb.x is left as set.
void MeshBuilder::Transform(std::size_t mark, const glm::mat4& matrix) {
    for (std::size_t i = mark; i < vertices_.size(); ++i) {
        auto& v = vertices_[i];
        v.position = glm::vec3(matrix * glm::vec4(v.position, 1.0f));
        if (v.limb.w != 0.0f) {
            const glm::vec3 joint = glm::vec3(matrix * glm::vec4(0.0f, v.limb.y, v.limb.z, 1.0f));
            v.limb.y = joint.y;
            v.limb.z = joint.z;
        }
    }
    // A mirroring matrix turns faces inside out; wind them back.
    if (glm::determinant(glm::mat3(matrix)) < 0) {
        // The mark counts vertices, not indices, so the whole index list is scanned and a triangle
        // is rewound only if its smallest index reaches the mark.
        for (std::size_t t = 0; t + 2 < indices_.size(); t += 3)
            if (std::min({indices_[t], indices_[t + 1], indices_[t + 2]}) >= mark)
                std::swap(indices_[t + 1], indices_[t + 2]);
    }
}

namespace {

/// Winds every triangle added since `firstIndex` outward from `inside` (all our solids are convex).
void OrientOutward(std::vector<std::uint16_t>& indices, const std::vector<MeshVertex>& vertices, std::size_t firstIndex,
                   const glm::vec3& inside) {
    for (std::size_t t = firstIndex; t + 2 < indices.size(); t += 3) {
        const glm::vec3 a = vertices[indices[t]].position;
        const glm::vec3 b = vertices[indices[t + 1]].position;
        const glm::vec3 c = vertices[indices[t + 2]].position;
        const glm::vec3 n = glm::cross(b - a, c - a);
        // Negative means the normal points back toward inside. For a unit box at the origin, the
        // top cap's first triangle starts with normal (0, -1, 0) and its centroid at y 0.5, giving
        // -0.5, so it is swapped. A reference point in the facet's plane gives 0 and leaves the
        // winding as emitted.
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(indices[t + 1], indices[t + 2]);
    }
}

} // namespace

void MeshBuilder::Box(const glm::vec3& center, const glm::vec3& size) {
    TaperedBox(center - glm::vec3(0, size.y * 0.5f, 0), size, size.y, 1, 1);
}

// All eight corners are added whichever faces are asked for, so leaving out caps or sides saves
// triangles, not vertices. A bottom width of 2 with topScaleX 0.5 gives hx 1 and tx 0.5.
void MeshBuilder::TaperedBox(const glm::vec3& bottomCenter, const glm::vec3& bottomSize, float height, float topScaleX,
                             float topScaleZ, bool topCap, bool bottomCap, std::uint8_t sides) {
    const std::size_t first = indices_.size();
    const float hx = bottomSize.x * 0.5f, hz = bottomSize.z * 0.5f;
    const float tx = hx * topScaleX, tz = hz * topScaleZ;
    const glm::vec3 b = bottomCenter;
    std::uint16_t v[8];
    // Corners 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so corner i +
    // 4 belongs above corner i.
    v[0] = AddVertex(b + glm::vec3(-hx, 0, -hz));
    v[1] = AddVertex(b + glm::vec3(hx, 0, -hz));
    v[2] = AddVertex(b + glm::vec3(hx, 0, hz));
    v[3] = AddVertex(b + glm::vec3(-hx, 0, hz));
    v[4] = AddVertex(b + glm::vec3(-tx, height, -tz));
    v[5] = AddVertex(b + glm::vec3(tx, height, -tz));
    v[6] = AddVertex(b + glm::vec3(tx, height, tz));
    v[7] = AddVertex(b + glm::vec3(-tx, height, tz));
    if (bottomCap) AddQuad(v[0], v[1], v[2], v[3]);
    if (topCap) AddQuad(v[4], v[5], v[6], v[7]);
    if (sides & SideMinusZ) AddQuad(v[0], v[1], v[5], v[4]);
    if (sides & SidePlusX) AddQuad(v[1], v[2], v[6], v[5]);
    if (sides & SidePlusZ) AddQuad(v[2], v[3], v[7], v[6]);
    if (sides & SideMinusX) AddQuad(v[3], v[0], v[4], v[7]);
    OrientOutward(indices_, vertices_, first, b + glm::vec3(0, height * 0.5f, 0));
}

// Builds a bottom ring, then a top ring or, for a top radius of 0 or less, a single apex vertex.
// Both rings use the same angles, starting at +Z, so equal offsets from bottom and top lie on one
// side edge.
void MeshBuilder::Cylinder(const glm::vec3& baseCenter, float bottomRadius, float topRadius, float height, int segments,
                           bool bottomCap, bool topCap) {
    segments = std::max(segments, 3);
    const std::size_t first = indices_.size();
    const auto bottom = static_cast<std::uint16_t>(vertices_.size());
    for (int i = 0; i < segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        AddVertex(baseCenter + glm::vec3(std::sin(a) * bottomRadius, 0, std::cos(a) * bottomRadius));
    }
    const bool apex = topRadius <= 0.0f;
    const auto top = static_cast<std::uint16_t>(vertices_.size());
    if (apex) {
        AddVertex(baseCenter + glm::vec3(0, height, 0));
    } else {
        for (int i = 0; i < segments; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
            AddVertex(baseCenter + glm::vec3(std::sin(a) * topRadius, height, std::cos(a) * topRadius));
        }
    }
    for (int i = 0; i < segments; ++i) {
        const auto i0 = static_cast<std::uint16_t>(bottom + i);
        // The modulo closes the ring: with 16 segments, side 15 joins corner 15 to corner 0.
        const auto i1 = static_cast<std::uint16_t>(bottom + (i + 1) % segments);
        if (apex)
            AddTriangle(i0, i1, top);
        else
            AddQuad(i0, i1, static_cast<std::uint16_t>(top + (i + 1) % segments), static_cast<std::uint16_t>(top + i));
    }
    // Each cap is a fan from its ring's first vertex, segments - 2 triangles, so no centre vertex
    // is needed.
    if (bottomCap)
        for (int i = 1; i + 1 < segments; ++i)
            AddTriangle(bottom, static_cast<std::uint16_t>(bottom + i), static_cast<std::uint16_t>(bottom + i + 1));
    if (topCap && !apex)
        for (int i = 1; i + 1 < segments; ++i)
            AddTriangle(top, static_cast<std::uint16_t>(top + i), static_cast<std::uint16_t>(top + i + 1));
    OrientOutward(indices_, vertices_, first, baseCenter + glm::vec3(0, height * (apex ? 0.25f : 0.5f), 0));
}

// The poles are single vertices with rings - 1 circles between them, so 12 segments and 7 rings
// make 6 * 12 + 2 = 74 vertices and 144 triangles.
void MeshBuilder::Sphere(const glm::vec3& center, float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    const std::size_t first = indices_.size();
    const std::uint16_t north = AddVertex(center + glm::vec3(0, radius, 0));
    const auto ringStart = static_cast<std::uint16_t>(vertices_.size());
    for (int r = 1; r < rings; ++r) {
        const float phi = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s < segments; ++s) {
            // Odd rings are turned half a step so the facets stagger like a gem.
            const float theta = glm::two_pi<float>() * (static_cast<float>(s) + 0.5f * static_cast<float>(r % 2)) /
                                static_cast<float>(segments);
            AddVertex(center + radius * glm::vec3(std::sin(phi) * std::sin(theta), std::cos(phi),
                                                  std::sin(phi) * std::cos(theta)));
        }
    }
    const std::uint16_t south = AddVertex(center - glm::vec3(0, radius, 0));
    // Rings count from 1 because the north pole lies outside the ring block; s wraps, so at(1,
    // segments) is at(1, 0).
    auto at = [&](int r, int s) { return static_cast<std::uint16_t>(ringStart + (r - 1) * segments + (s % segments)); };
    for (int s = 0; s < segments; ++s) AddTriangle(north, at(1, s), at(1, s + 1));
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // The diagonal must alternate with the half-step turn. On a turned ring vertex s sits
            // at s + 0.5, between s and s + 1 of the ring below; on an even ring it is the lower
            // vertex that sits between two upper ones.
            if (r % 2 == 1) { // this ring is the turned one
                AddTriangle(at(r + 1, s), at(r + 1, s + 1), at(r, s));
                AddTriangle(at(r, s), at(r, s + 1), at(r + 1, s + 1));
            } else {
                AddTriangle(at(r, s), at(r, s + 1), at(r + 1, s));
                AddTriangle(at(r + 1, s), at(r + 1, s + 1), at(r, s + 1));
            }
        }
    for (int s = 0; s < segments; ++s) AddTriangle(south, at(rings - 1, s), at(rings - 1, s + 1));
    OrientOutward(indices_, vertices_, first, center);
}

void MeshBuilder::Icosphere(const glm::vec3& center, float radius) {
    const std::size_t first = indices_.size();
    // The golden ratio, about 1.618, makes the 12 corners below a regular icosahedron; normalizing
    // then puts them at the radius.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const glm::vec3 p[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    const auto base = static_cast<std::uint16_t>(vertices_.size());
    for (const auto& q : p) AddVertex(center + glm::normalize(q) * radius);
    const int f[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                          {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                          {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (const auto& tri : f)
        AddTriangle(static_cast<std::uint16_t>(base + tri[0]), static_cast<std::uint16_t>(base + tri[1]),
                    static_cast<std::uint16_t>(base + tri[2]));
    OrientOutward(indices_, vertices_, first, center);
}

// The equator is stored twice, once per cap, and the quads between those two rings form the
// straight wall.
void MeshBuilder::Capsule(const glm::vec3& baseCenter, float radius, float height, int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    const std::size_t first = indices_.size();
    // The caps take one radius each off the height: radius 0.5 and height 2 leave 1. With a height
    // under two radii nothing is left, and the result is a sphere two radii tall.
    const float straight = std::max(height - 2 * radius, 0.0f);
    const glm::vec3 low = baseCenter + glm::vec3(0, radius, 0);
    const glm::vec3 high = low + glm::vec3(0, straight, 0);
    const std::uint16_t north = AddVertex(high + glm::vec3(0, radius, 0));
    const auto ringStart = static_cast<std::uint16_t>(vertices_.size());
    const int ringCount = 2 * capRings; // top cap rings down to the equator, then the bottom cap's
    for (int r = 0; r < ringCount; ++r) {
        const bool upper = r < capRings;
        // Angle from the top pole. With 3 cap rings the upper ones lie at 30, 60 and 90 degrees
        // and the lower ones at 90, 120 and 150.
        const float phi = upper ? glm::half_pi<float>() * static_cast<float>(r + 1) / static_cast<float>(capRings)
                                : glm::half_pi<float>() *
                                      (1.0f + static_cast<float>(r - capRings) / static_cast<float>(capRings));
        const glm::vec3 c = upper ? high : low;
        for (int s = 0; s < segments; ++s) {
            const float theta = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            AddVertex(c + radius * glm::vec3(std::sin(phi) * std::sin(theta), std::cos(phi),
                                             std::sin(phi) * std::cos(theta)));
        }
    }
    const std::uint16_t south = AddVertex(low - glm::vec3(0, radius, 0));
    auto at = [&](int r, int s) { return static_cast<std::uint16_t>(ringStart + r * segments + (s % segments)); };
    for (int s = 0; s < segments; ++s) AddTriangle(north, at(0, s), at(0, s + 1));
    for (int r = 0; r + 1 < ringCount; ++r)
        for (int s = 0; s < segments; ++s) AddQuad(at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1));
    for (int s = 0; s < segments; ++s) AddTriangle(south, at(ringCount - 1, s), at(ringCount - 1, s + 1));
    OrientOutward(indices_, vertices_, first, (low + high) * 0.5f);
}

// Traces one rounded outline, places it at both depths, fills each copy with a fan and joins them
// with a wall. The depth must be above 0, or the centre lies in both faces and OrientOutward
// cannot tell their sides apart.
void MeshBuilder::RoundedPanel(const glm::vec3& center, float width, float height, float depth, float radius,
                               int cornerSegments) {
    cornerSegments = std::max(cornerSegments, 1);
    // A larger radius would make the corner centres cross over; a 2 by 1 panel asked for 0.8 gets
    // 0.5.
    radius = std::min({radius, width * 0.5f, height * 0.5f});
    const std::size_t first = indices_.size();
    std::vector<glm::vec2> outline;
    const glm::vec2 corners[4] = {{width * 0.5f - radius, height * 0.5f - radius},
                                  {-width * 0.5f + radius, height * 0.5f - radius},
                                  {-width * 0.5f + radius, -height * 0.5f + radius},
                                  {width * 0.5f - radius, -height * 0.5f + radius}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= cornerSegments; ++i) {
            // Corner c sweeps the quarter turn from c * 90 degrees, matching the order of corners,
            // so the outline runs round once. Both arc ends are included; the straight edges come
            // from joining one corner's last point to the next one's first.
            const float a = glm::half_pi<float>() *
                            (static_cast<float>(c) + static_cast<float>(i) / static_cast<float>(cornerSegments));
            outline.push_back(corners[c] + radius * glm::vec2(std::cos(a), std::sin(a)));
        }
    const auto n = static_cast<int>(outline.size());
    const auto front = static_cast<std::uint16_t>(vertices_.size());
    for (const auto& p : outline) AddVertex(center + glm::vec3(p, -depth * 0.5f));
    const auto back = static_cast<std::uint16_t>(vertices_.size());
    for (const auto& p : outline) AddVertex(center + glm::vec3(p, depth * 0.5f));
    for (int i = 1; i + 1 < n; ++i) {
        AddTriangle(front, static_cast<std::uint16_t>(front + i), static_cast<std::uint16_t>(front + i + 1));
        AddTriangle(back, static_cast<std::uint16_t>(back + i), static_cast<std::uint16_t>(back + i + 1));
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        AddQuad(static_cast<std::uint16_t>(front + i), static_cast<std::uint16_t>(front + j),
                static_cast<std::uint16_t>(back + j), static_cast<std::uint16_t>(back + i));
    }
    OrientOutward(indices_, vertices_, first, center);
}

void MeshBuilder::Disc(const glm::vec3& center, float radius, int segments) {
    segments = std::max(segments, 3);
    const std::size_t first = indices_.size();
    const auto base = static_cast<std::uint16_t>(vertices_.size());
    for (int i = 0; i < segments; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        AddVertex(center + glm::vec3(std::sin(a) * radius, 0, std::cos(a) * radius));
    }
    // Ears cut off every other corner, round after round, down to the middle: the inner edges
    // add up to about half a fan's, and a software rasteriser shades the blocks along every edge
    // once for each triangle that meets it (the circles under crowds are large and blended).
    std::vector<std::uint16_t> ring(static_cast<std::size_t>(segments)), next;
    for (int i = 0; i < segments; ++i) ring[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(base + i);
    // With 8 corners the first round cuts (0,1,2), (2,3,4), (4,5,6), (6,7,0) and keeps 0, 2, 4, 6;
    // the second cuts (0,2,4), (4,6,0) and keeps two, which ends the loop after segments - 2
    // triangles.
    while (ring.size() >= 3) {
        next.clear();
        const std::size_t m = ring.size();
        for (std::size_t k = 0; k + 1 < m; k += 2) {
            AddTriangle(ring[k], ring[k + 1], ring[(k + 2) % m]);
            next.push_back(ring[k]);
        }
        // With an odd count the last corner starts no ear, so it is carried over; dropping it
        // would leave a gap in the disc.
        if (m % 2 == 1) next.push_back(ring[m - 1]);
        ring.swap(next);
    }
    // A flat disc has no inside, so a point one unit below it stands in and the facets come out
    // facing up.
    OrientOutward(indices_, vertices_, first, center - glm::vec3(0, 1, 0));
}

// Copies both lists, so the builder can go on growing or build again.
std::unique_ptr<Mesh> MeshBuilder::Build(std::string name) const {
    return std::make_unique<Mesh>(std::move(name), vertices_, indices_);
}

} // namespace engine
