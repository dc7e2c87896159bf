/*
 * Prepares mesh data for drawing: it stores facet normals in the vertices, then measures the
 * bounding box and a sphere around its centre. Normals come first because that step may add
 * vertices and reorder triangle corners. The sphere also allows for limbs that turn about a joint.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {
namespace {
// Atomic, so meshes built on different threads still get distinct ids.
std::atomic<std::uint64_t> nextMeshId{1};
}

namespace {

// Clamping first keeps the result within -127..127, which fits the byte: 0.5 becomes 64.
std::int8_t ToSnorm(float v) { return static_cast<std::int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)); }

/// Gives every triangle a last corner holding its facet normal (see the class comment).
void AssignFacetNormals(std::vector<MeshVertex>& vertices, std::vector<std::uint16_t>& indices) {
    std::vector<glm::vec3> claimed(vertices.size(), glm::vec3(0.0f));
    std::vector<bool> taken(vertices.size(), false);
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        std::uint16_t* tri = &indices[t];
        const glm::vec3 a = vertices[tri[0]].position, b = vertices[tri[1]].position, c = vertices[tri[2]].position;
        glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // A triangle without area has no direction; it gets straight up instead of a division by
        // zero.
        n = len > 0 ? n / len : glm::vec3(0, 1, 0);
        int pick = -1;
        for (int k = 0; k < 3 && pick < 0; ++k)
            if (taken[tri[k]] && glm::dot(claimed[tri[k]], n) > 0.9999f) pick = k;
        for (int k = 0; k < 3 && pick < 0; ++k)
            if (!taken[tri[k]]) pick = k;
        if (pick < 0) {
            // Indices are 16-bit; this limit makes 65534 the highest index a copy can get.
            if (vertices.size() >= 65535) continue; // no room for a copy: shade as is
            vertices.push_back(vertices[tri[2]]);
            claimed.push_back(glm::vec3(0.0f));
            taken.push_back(false);
            tri[2] = static_cast<std::uint16_t>(vertices.size() - 1);
            pick = 2;
        }
        const std::uint16_t v = tri[pick];
        taken[v] = true;
        claimed[v] = n;
        // Rotate the corners (keeping the winding) so the picked one comes last.
        if (pick == 0) {
            // Corners 0, 1, 2 become 1, 2, 0: the same cyclic order, so the facing is kept.
            const std::uint16_t r[3] = {tri[1], tri[2], tri[0]};
            std::copy(r, r + 3, tri);
        } else if (pick == 1) {
            const std::uint16_t r[3] = {tri[2], tri[0], tri[1]};
            std::copy(r, r + 3, tri);
        }
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].normal[0] = ToSnorm(claimed[i].x);
        vertices[i].normal[1] = ToSnorm(claimed[i].y);
        vertices[i].normal[2] = ToSnorm(claimed[i].z);
        vertices[i].normal[3] = 0;
    }
}

} // namespace

Mesh::Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint16_t> indices)
    : name_(std::move(name)), vertices_(std::move(vertices)), indices_(std::move(indices)), id_(nextMeshId++) {
    if (vertices_.empty()) return;
    AssignFacetNormals(vertices_, indices_);
    min_ = max_ = vertices_.front().position;
    for (const auto& v : vertices_) {
        min_ = glm::min(min_, v.position);
        max_ = glm::max(max_, v.position);
    }
    center_ = (min_ + max_) * 0.5f;
    for (const auto& v : vertices_) {
        float r = glm::length(v.position - center_);
        // A limb turning about its joint stays within its distance to the joint.
        if (v.limb.w != 0.0f) {
            rigid_ = false;
            const glm::vec3 joint(v.position.x, v.limb.y, v.limb.z);
            // By the triangle inequality, this bounds every angle: a joint 1 from the centre with
            // the vertex 0.5 from it gives 1.5.
            r = glm::length(joint - center_) + glm::length(v.position - joint);
        }
        radius_ = std::max(radius_, r);
    }
}

} // namespace engine
