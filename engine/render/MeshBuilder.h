#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/Color.h"
#include "engine/render/Mesh.h"

namespace engine {

/// Assembles low-poly meshes from simple solids. Each solid takes the current colour tint and
/// limb tag; `Transform` moves what was added since `Mark`. Solids share vertices within a part
/// (flat shading comes from the fragment shader).
class MeshBuilder {
public:
    MeshBuilder& SetColor(const Color& color);
    /// Tags following vertices as a limb turning about the joint (0, jointY, jointZ);
    /// `swing` is +1 or -1 for the two sides of the body.
    MeshBuilder& SetLimb(LimbKind kind, float swing, float jointY, float jointZ);
    MeshBuilder& ClearLimb() { return SetLimb(LimbKind::None, 0, 0, 0); }

    std::uint16_t AddVertex(const glm::vec3& position);
    void AddTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c);
    /// Quad a-b-c-d in order around its outward face.
    void AddQuad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d);

    /// Marks the start of a part for `Transform`.
    std::size_t Mark() const { return vertices_.size(); }
    /// Applies `matrix` to the vertices added since `mark` (and to their limb joints).
    void Transform(std::size_t mark, const glm::mat4& matrix);

    /// Box centred on `center`.
    void Box(const glm::vec3& center, const glm::vec3& size);
    /// The sides of a box, by the axis their faces look along; a face never seen need not be drawn.
    static constexpr std::uint8_t SideMinusZ = 1, SidePlusX = 2, SidePlusZ = 4, SideMinusX = 8, AllSides = 15;
    /// Box whose top face is `topScale` times the bottom one (tapered limbs, lids), with the
    /// `sides` asked for.
    void TaperedBox(const glm::vec3& bottomCenter, const glm::vec3& bottomSize, float height, float topScaleX,
                    float topScaleZ, bool topCap = true, bool bottomCap = true, std::uint8_t sides = AllSides);
    /// Prism or frustum along +Y from `baseCenter`; `segments` sides; caps optional.
    void Cylinder(const glm::vec3& baseCenter, float bottomRadius, float topRadius, float height, int segments,
                  bool bottomCap = true, bool topCap = true);
    /// Latitude-longitude sphere; `rings` bands from pole to pole.
    void Sphere(const glm::vec3& center, float radius, int segments, int rings);
    /// Twenty-faced sphere, the cheapest round shape.
    void Icosphere(const glm::vec3& center, float radius);
    /// Capsule along +Y from `baseCenter`, total height `height`.
    void Capsule(const glm::vec3& baseCenter, float radius, float height, int segments, int capRings);
    /// Flat rounded rectangle in the XY plane, centred on `center`, `depth` thick along Z.
    void RoundedPanel(const glm::vec3& center, float width, float height, float depth, float radius,
                      int cornerSegments);
    /// Flat disc in the XZ plane facing up.
    void Disc(const glm::vec3& center, float radius, int segments);

    std::unique_ptr<Mesh> Build(std::string name) const;
    std::size_t VertexCount() const { return vertices_.size(); }
    std::size_t TriangleCount() const { return indices_.size() / 3; }

private:
    std::vector<MeshVertex> vertices_;
    std::vector<std::uint16_t> indices_;
    std::uint8_t color_[4] = {255, 255, 255, 255};
    glm::vec4 limb_{0.0f};
};

} // namespace engine
