/*
 * Builds each shared solid with a MeshBuilder the first time it is asked for and returns the same
 * pointer from then on.
 */
#include "engine/render/Meshes.h"

#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"

namespace engine::Meshes {
namespace {

// Each lambda has a type of its own, so each caller gets its own instantiation and static mesh;
// two builders of one type would share the first one's mesh. The static keeps ownership, so
// callers must not delete the result.
template <class F>
Mesh* Cached(F build) {
    static std::unique_ptr<Mesh> mesh = build();
    return mesh.get();
}

} // namespace

Mesh* Box() {
    return Cached([] {
        MeshBuilder b;
        b.Box({0, 0, 0}, {1, 1, 1});
        return b.Build("Box");
    });
}

// AddQuad does not reorient its triangles, so the corner order alone decides the facing.
Mesh* Plane() {
    return Cached([] {
        MeshBuilder b;
        const auto v0 = b.AddVertex({-0.5f, 0, -0.5f});
        const auto v1 = b.AddVertex({0.5f, 0, -0.5f});
        const auto v2 = b.AddVertex({0.5f, 0, 0.5f});
        const auto v3 = b.AddVertex({-0.5f, 0, 0.5f});
        // cross(b - a, c - a) must point up (+Y).
        b.AddQuad(v0, v3, v2, v1);
        return b.Build("Plane");
    });
}

Mesh* Sphere() {
    return Cached([] {
        MeshBuilder b;
        b.Sphere({0, 0, 0}, 0.5f, 12, 7);
        return b.Build("Sphere");
    });
}

// The builder measures from the lowest point, so base -1 and height 2 span -1 to 1.
Mesh* Capsule() {
    return Cached([] {
        MeshBuilder b;
        b.Capsule({0, -1, 0}, 0.5f, 2, 10, 3);
        return b.Build("Capsule");
    });
}

Mesh* Cylinder() {
    return Cached([] {
        MeshBuilder b;
        b.Cylinder({0, -0.5f, 0}, 0.5f, 0.5f, 1, 16);
        return b.Build("Cylinder");
    });
}

// A top radius of 0 makes Cylinder end in a single apex vertex.
Mesh* Cone() {
    return Cached([] {
        MeshBuilder b;
        b.Cylinder({0, -0.5f, 0}, 0.5f, 0, 1, 16);
        return b.Build("Cone");
    });
}

Mesh* Disc() {
    return Cached([] {
        MeshBuilder b;
        b.Disc({0, 0, 0}, 0.5f, 32);
        return b.Build("Disc");
    });
}

} // namespace engine::Meshes
