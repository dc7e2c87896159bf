/*
 * Checks mesh geometry on the CPU: which way triangles wind, which normals their corners carry,
 * and how meshes are built, transformed and looked up by name. FacetNormal takes a direction from
 * a triangle's index order alone, and InwardFaces uses it to count the faces of a convex solid
 * that point at its middle. The winding tests rest on these two, so they judge the index order
 * apart from the normals stored in the vertices. The library test counts builder calls to tell a
 * kept mesh from a rebuilt one.
 */
#include "engine/render/Meshes.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshLibrary.h"

namespace {

using engine::Mesh;

// t is the position of the triangle's first index, so callers step by 3. The result is not
// normalised: its length is twice the triangle's area, and swapping two corners flips its sign.
glm::vec3 FacetNormal(const Mesh& mesh, std::size_t t) {
    const auto& v = mesh.Vertices();
    const auto& i = mesh.Indices();
    const glm::vec3 a = v[i[t]].position, b = v[i[t + 1]].position, c = v[i[t + 2]].position;
    return glm::cross(b - a, c - a);
}

/// Faces of a convex solid point away from its middle.
int InwardFaces(const Mesh& mesh) {
    int inward = 0;
    const glm::vec3 middle = (mesh.BoundsMin() + mesh.BoundsMax()) * 0.5f;
    for (std::size_t t = 0; t < mesh.Indices().size(); t += 3) {
        const auto& v = mesh.Vertices();
        const auto& i = mesh.Indices();
        const glm::vec3 centroid = (v[i[t]].position + v[i[t + 1]].position + v[i[t + 2]].position) / 3.0f;
        // Zero counts as inward too, so a triangle collapsed to a line or point is caught as well
        // as one wound the wrong way.
        if (glm::dot(FacetNormal(mesh, t), centroid - middle) <= 0) ++inward;
    }
    return inward;
}

TEST(Meshes, ConvexSolidsWindOutward) {
    const std::pair<const char*, Mesh*> solids[] = {{"box", engine::Meshes::Box()},
                                                    {"sphere", engine::Meshes::Sphere()},
                                                    {"capsule", engine::Meshes::Capsule()},
                                                    {"cylinder", engine::Meshes::Cylinder()},
                                                    {"cone", engine::Meshes::Cone()}};
    for (const auto& [name, mesh] : solids) {
        // An empty mesh has no inward faces and would pass the next check without this one.
        ASSERT_GT(mesh->TriangleCount(), 0u) << name;
        EXPECT_EQ(InwardFaces(*mesh), 0) << name;
    }
    // Flat shapes face up.
    for (Mesh* flat : {engine::Meshes::Plane(), engine::Meshes::Disc()})
        for (std::size_t t = 0; t < flat->Indices().size(); t += 3)
            EXPECT_GT(FacetNormal(*flat, t).y, 0) << flat->Name();
}

TEST(Meshes, EveryTriangleEndsOnACornerCarryingItsFacetNormal) {
    for (Mesh* mesh :
         {engine::Meshes::Box(), engine::Meshes::Sphere(), engine::Meshes::Capsule(), engine::Meshes::Cylinder(),
          engine::Meshes::Cone(), engine::Meshes::Disc(), engine::Meshes::Plane()}) {
        const auto& v = mesh->Vertices();
        const auto& idx = mesh->Indices();
        ASSERT_EQ(idx.size() % 3, 0u);
        for (std::uint16_t i : idx) ASSERT_LT(i, v.size()) << mesh->Name();
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            const glm::vec3 n = glm::normalize(FacetNormal(*mesh, t));
            // Normals are stored as signed bytes, 127 standing for 1.0. Only the last corner is
            // compared, the one OpenGL takes flat values from by default; a dot product of 0.98
            // allows about 11 degrees.
            const auto& last = v[idx[t + 2]].normal;
            const glm::vec3 stored(last[0] / 127.0f, last[1] / 127.0f, last[2] / 127.0f);
            EXPECT_GT(glm::dot(n, stored), 0.98f) << mesh->Name() << " triangle " << t / 3;
        }
    }
}

TEST(MeshLibrary, BuildsARegisteredMeshOnFirstUseAndKeepsIt) {
    int builds = 0;
    auto builder = [&builds] {
        ++builds;
        engine::MeshBuilder b;
        b.Box({0, 0, 0}, {1, 2, 3});
        return b.Build("Library Box");
    };
    ASSERT_TRUE(engine::MeshLibrary::Register("Test/Library Box", builder));
    EXPECT_TRUE(engine::MeshLibrary::Contains("Test/Library Box"));
    EXPECT_EQ(builds, 0) << "nothing is built before it is asked for";
    Mesh* first = engine::MeshLibrary::Find("Test/Library Box");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "Library Box");
    EXPECT_EQ(engine::MeshLibrary::Find("Test/Library Box"), first);
    EXPECT_EQ(builds, 1);

    // A second registration under the name changes nothing; unknown names and empty builders find nothing.
    EXPECT_FALSE(engine::MeshLibrary::Register("Test/Library Box", [] { return std::unique_ptr<Mesh>(); }));
    EXPECT_EQ(engine::MeshLibrary::Find("Test/Library Box"), first);
    EXPECT_EQ(engine::MeshLibrary::Find("Test/No Such Mesh"), nullptr);
    // An empty Builder is turned away at registration, whereas one that returns a null mesh
    // registers and only Find comes back with nothing.
    EXPECT_FALSE(engine::MeshLibrary::Register("Test/Empty", engine::MeshLibrary::Builder()));
    EXPECT_FALSE(engine::MeshLibrary::Contains("Test/Empty"));
    ASSERT_TRUE(engine::MeshLibrary::Register("Test/Nothing", [] { return std::unique_ptr<Mesh>(); }));
    EXPECT_EQ(engine::MeshLibrary::Find("Test/Nothing"), nullptr);
}

TEST(MeshBuilder, MirroringKeepsFacesOutward) {
    engine::MeshBuilder b;
    const std::size_t mark = b.Mark();
    b.Cylinder({0, 0, 0}, 0.5f, 0.3f, 1, 6);
    // A scale of -1 on one axis turns every triangle inside out, so Transform has to reverse the
    // index order for the faces to stay outward.
    b.Transform(mark, glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)));
    EXPECT_EQ(InwardFaces(*b.Build("mirrored")), 0);
}

TEST(MeshBuilder, ABoxLeavesOutExactlyTheSidesNotAskedFor) {
    using B = engine::MeshBuilder;
    const std::pair<std::uint8_t, glm::vec3> sides[] = {
        {B::SideMinusZ, {0, 0, -1}}, {B::SidePlusX, {1, 0, 0}}, {B::SidePlusZ, {0, 0, 1}}, {B::SideMinusX, {-1, 0, 0}}};
    for (const auto& [left, away] : sides) {
        B b;
        // Both flags are false and one side bit is cleared, which leaves three sides of two
        // triangles each: the 6 expected below. Those three sides still touch all eight corners,
        // so the bounds and the middle used by InwardFaces do not move.
        b.TaperedBox({0, 0, 0}, {1, 0, 1}, 1, 1, 1, false, false, static_cast<std::uint8_t>(B::AllSides & ~left));
        const auto mesh = b.Build("box");
        ASSERT_EQ(mesh->TriangleCount(), 6u) << int(left);
        EXPECT_EQ(InwardFaces(*mesh), 0) << int(left);
        for (std::size_t t = 0; t < mesh->Indices().size(); t += 3)
            EXPECT_LT(glm::dot(glm::normalize(FacetNormal(*mesh, t)), away), 0.5f)
                << int(left) << " triangle " << t / 3;
    }
}

TEST(MeshBuilder, TransformMovesLimbJointsWithTheirVertices) {
    engine::MeshBuilder b;
    b.SetLimb(engine::LimbKind::Arm, 1, 1.0f, 0.0f);
    const std::size_t mark = b.Mark();
    b.Box({0, 0.5f, 0}, {0.1f, 1, 0.1f});
    // The matrix scales first and then translates. The joint at height 1 and depth 0 goes to 1 * 2
    // + 2 = 4 and 0 * 2 + 1 = 1.
    b.Transform(mark, glm::scale(glm::translate(glm::mat4(1.0f), {0, 2, 1}), glm::vec3(2)));
    const auto mesh = b.Build("arm");
    for (const auto& v : mesh->Vertices()) {
        EXPECT_FLOAT_EQ(v.limb.y, 4.0f);
        EXPECT_FLOAT_EQ(v.limb.z, 1.0f);
    }
}

} // namespace
