#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// Which part of a figure a vertex belongs to, so the vertex shader can swing limbs.
enum class LimbKind : std::uint8_t { None = 0, Leg = 1, Arm = 2 };

/// One vertex: position, a colour tint multiplied with the renderer's colour, the facet normal
/// and the limb it swings with.
struct MeshVertex {
    glm::vec3 position{0.0f};
    std::uint8_t color[4] = {255, 255, 255, 255};
    /// Written by Mesh: the normal of the facets this vertex is the last corner of.
    std::int8_t normal[4] = {0, 0, 0, 0};
    /// x: swing direction and amount (+1 or -1 for the two sides, 0 for rigid parts);
    /// y, z: the joint the limb turns about (around the X axis); w: the LimbKind.
    glm::vec4 limb{0.0f};
};
static_assert(sizeof(MeshVertex) == 36, "vertex layout is uploaded as is");

/// An immutable triangle mesh in local space. Facing: +Z forward, +Y up; figures stand on y = 0.
/// Triangles wind so that cross(b - a, c - a) points out of the surface.
///
/// Shading is flat, one light value per facet, worked out per vertex and taken from each
/// triangle's last corner (the provoking vertex). The constructor reorders every triangle so its
/// last corner carries the facet's normal, copying a vertex only where facets of different
/// normals would need the same one. Vertices stay shared, and the per-pixel work stays tiny,
/// which is what software GL rewards.
class Mesh {
public:
    Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<std::uint16_t> indices);

    const std::string& Name() const { return name_; }
    const std::vector<MeshVertex>& Vertices() const { return vertices_; }
    const std::vector<std::uint16_t>& Indices() const { return indices_; }
    std::size_t TriangleCount() const { return indices_.size() / 3; }
    /// Axis-aligned bounds of the rest pose.
    glm::vec3 BoundsMin() const { return min_; }
    glm::vec3 BoundsMax() const { return max_; }
    /// A sphere holding every pose (limbs may swing outside the rest bounds).
    glm::vec3 BoundsCenter() const { return center_; }
    float BoundsRadius() const { return radius_; }
    /// No limbs: every pose is the rest pose, inside the rest bounds.
    bool Rigid() const { return rigid_; }
    /// Unique for the process; keys the GPU copy.
    std::uint64_t Id() const { return id_; }

    /// A cheaper stand-in drawn where an instance is farther from the camera than `distance`
    /// times its scale. Chains are followed (a stand-in may have its own).
    void SetLod(const Mesh* lod, float distance) {
        lod_ = lod;
        lodDistance_ = distance;
    }
    const Mesh* Lod() const { return lod_; }
    float LodDistance() const { return lodDistance_; }

    /// Beyond `distance` times its scale, an upright, evenly scaled instance is drawn as a picture
    /// of this mesh in its pose, two triangles, which the renderer bakes for the views and pose
    /// steps it meets; 0 never. The picture keeps the vertex colours' brightness and lights it as
    /// the facets are lit; the instance's colour gives the hue.
    void SetImpostorDistance(float distance) { impostorDistance_ = distance; }
    float ImpostorDistance() const { return impostorDistance_; }

    /// A flat stand-in (a cut-out built in the XY plane, its face toward +Z): the renderer turns
    /// each instance about its own up axis so that face looks at the camera. Limbs still swing.
    void SetFacesCamera(bool faces) { facesCamera_ = faces; }
    bool FacesCamera() const { return facesCamera_; }

private:
    std::string name_;
    std::vector<MeshVertex> vertices_;
    std::vector<std::uint16_t> indices_;
    glm::vec3 min_{0.0f}, max_{0.0f}, center_{0.0f};
    float radius_ = 0;
    bool rigid_ = true;
    std::uint64_t id_;
    const Mesh* lod_ = nullptr;
    float lodDistance_ = 0;
    bool facesCamera_ = false;
    float impostorDistance_ = 0;
};

} // namespace engine
