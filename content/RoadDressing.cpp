#include "content/RoadDressing.h"

#include <cstdint>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/Build.h"
#include "content/Palette.h"
#include "engine/core/StaticState.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"

namespace Kestrun::Content::RoadDressing {
namespace {
using engine::Color;
using engine::MeshBuilder;

constexpr int kLayouts = 4;
constexpr float kDashLength = 2.4f, kDashGap = 2.6f, kDashWidth = 0.22f;
constexpr float kLaneOffset = 2.9f;   // the two lane lines, either side of the middle
constexpr float kStripeLength = 2.0f; // kerb stripes alternate every this far
constexpr float kVergeWidth = 16.0f;  // the grass beyond each kerb

const Color kDash{0.98f, 0.98f, 1.0f, 1};
const Color kStripe{0.95f, 0.36f, 0.36f, 1};
const Color kStripeLight{0.97f, 0.97f, 0.97f, 1};
const Color kTrunk{0.5f, 0.33f, 0.2f, 1};
const Color kLeaves{0.28f, 0.62f, 0.36f, 1};
const Color kLeavesLight{0.42f, 0.74f, 0.4f, 1};
const Color kRock{0.62f, 0.63f, 0.68f, 1};

/// A small generator of its own: the layouts must never draw from the gameplay random source.
struct Scatter {
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

void Solid(MeshBuilder& b, const glm::mat4& m, int kind) {
    const std::size_t mark = b.Mark();
    if (kind == 0)
        b.Icosphere({0, 0, 0}, 1.0f);
    else
        b.Cylinder({0, 0, 0}, 1.0f, 0.0f, 1.0f, 6, true, false);
    b.Transform(mark, m);
}

std::unique_ptr<engine::Mesh> BuildMarkings(float length, float width, float kerbWidth) {
    MeshBuilder b;
    // Paint a hair above the surface: the top shows, and of the edges only the dashes' near ends
    // (a line of a pixel from the camera behind); the other sides are slivers under a pixel high,
    // and on software GL every triangle costs the blocks it touches whatever its size.
    b.SetColor(kDash);
    for (float x : {-kLaneOffset, kLaneOffset})
        for (float z = kDashGap * 0.5f; z + kDashLength <= length; z += kDashLength + kDashGap)
            b.TaperedBox({x, 0, z + kDashLength * 0.5f}, {kDashWidth, 0, kDashLength}, 0.02f, 1, 1, true, false,
                         MeshBuilder::SideMinusZ);
    // Stripes on the kerbs' tops, the sides' sense of speed.
    int i = 0;
    for (float z = 0; kerbWidth > 0 && z < length - 0.01f; z += kStripeLength, ++i) {
        b.SetColor(i % 2 ? kStripe : kStripeLight);
        for (float side : {-1.0f, 1.0f})
            b.TaperedBox({side * (width * 0.5f + kerbWidth * 0.5f), 0.34f, z + kStripeLength * 0.5f},
                         {kerbWidth + 0.02f, 0, kStripeLength}, 0.04f, 1, 1, true, false, 0);
    }
    b.Transform(0, glm::translate(glm::mat4(1.0f), {0, 0, -length * 0.5f})); // centred on the tile
    return b.Build("Road Markings");
}

std::unique_ptr<engine::Mesh> BuildRoadside(int layout, float length, float width, float kerbWidth) {
    MeshBuilder b;
    const float inner = width * 0.5f + kerbWidth;
    b.SetColor(Palette::Grass);
    for (float side : {-1.0f, 1.0f})
        b.Box({side * (inner + kVergeWidth * 0.5f), -0.35f, length * 0.5f}, {kVergeWidth, 0.6f, length});
    Scatter r{0x2545F491u * static_cast<std::uint32_t>(layout + 1)};
    for (float side : {-1.0f, 1.0f}) {
        // Trees stand back from the kerb, so the crowd at the road's edge is never hidden.
        for (int t = 0; t < 4; ++t) {
            const float x = side * (inner + r.Range(2.5f, kVergeWidth - 2.0f));
            const float z = (static_cast<float>(t) + r.Range(0.15f, 0.85f)) * length / 4.0f;
            const float h = r.Range(2.2f, 3.6f);
            b.SetColor(kTrunk);
            b.Cylinder({x, -0.05f, z}, 0.22f, 0.16f, h * 0.45f, 5, false, true);
            if (r.Next() < 0.5f) {
                b.SetColor(kLeaves);
                Solid(b,
                      glm::scale(glm::translate(glm::mat4(1.0f), {x, h * 0.35f, z}), glm::vec3(1.2f, h * 0.6f, 1.2f)),
                      1);
                b.SetColor(kLeavesLight);
                Solid(
                    b,
                    glm::scale(glm::translate(glm::mat4(1.0f), {x, h * 0.65f, z}), glm::vec3(0.85f, h * 0.45f, 0.85f)),
                    1);
            } else {
                b.SetColor(r.Next() < 0.5f ? kLeaves : kLeavesLight);
                const float s = r.Range(0.9f, 1.3f);
                Solid(b, glm::scale(glm::translate(glm::mat4(1.0f), {x, h * 0.6f, z}), glm::vec3(s, s * 0.9f, s)), 0);
            }
        }
        for (int k = 0; k < 3; ++k) {
            const float x = side * (inner + r.Range(0.8f, kVergeWidth - 1.0f));
            const float z = r.Range(0.0f, length);
            const bool rock = k == 0;
            b.SetColor(rock ? kRock : kLeavesLight);
            const float s = r.Range(0.35f, 0.7f);
            Solid(b,
                  glm::scale(glm::translate(glm::mat4(1.0f), {x, -0.05f, z}),
                             glm::vec3(s * 1.3f, s * (rock ? 0.7f : 0.9f), s)),
                  0);
        }
    }
    b.Transform(0, glm::translate(glm::mat4(1.0f), {0, 0, -length * 0.5f})); // centred on the tile
    return b.Build("Roadside " + std::to_string(layout));
}

std::string Key(const char* what, int layout, float length, float width, float kerbWidth) {
    return std::string("Kestrun/") + what + " " + std::to_string(layout) + " " + std::to_string(length) + " " +
           std::to_string(width) + " " + std::to_string(kerbWidth);
}

engine::Mesh* Markings(float length, float width, float kerbWidth) {
    const std::string key = Key("Road Markings", 0, length, width, kerbWidth);
    engine::MeshLibrary::Register(key, [=] { return BuildMarkings(length, width, kerbWidth); });
    return engine::MeshLibrary::Find(key);
}

engine::Mesh* Roadside(int layout, float length, float width, float kerbWidth) {
    const std::string key = Key("Roadside", layout, length, width, kerbWidth);
    engine::MeshLibrary::Register(key, [=] { return BuildRoadside(layout, length, width, kerbWidth); });
    return engine::MeshLibrary::Find(key);
}

// Which roadside layout the next tile takes; process-wide like the other services' state, so a
// scene built after a reset is dressed as the first one was.
struct LayoutTurn {
    int next = 0;
};

} // namespace

void Dress(engine::Transform* tile, float length, float width, float kerbWidth) {
    // In the tile's middle, as its other parts stand on it.
    const glm::vec3 middle(0, 0, length * 0.5f);
    Build::Model("Road Markings", tile, Markings(length, width, kerbWidth), middle, {1, 1, 1}, Color::White());
    const int layout = engine::StaticState<LayoutTurn>::Get().next++ % kLayouts;
    Build::Model("Roadside", tile, Roadside(layout, length, width, kerbWidth), middle, {1, 1, 1}, Color::White());
}

} // namespace Kestrun::Content::RoadDressing
