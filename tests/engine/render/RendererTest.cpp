/*
 * Draws small scenes into an offscreen window and compares the captured pixels and the renderer's
 * counters with values worked out by hand. A typical test sets the active RenderSettings, places
 * renderers, calls Draw, turns world positions into pixels with ScreenOf and checks them with
 * Near. The counters are read after the Draw they belong to and before the next one. The
 * RenderScene fixture adds a tagged camera to the offscreen setup, while tests on the bare
 * OffscreenRender fixture run without one. Each test runs for desktop GL and for GLES.
 */
#include "engine/render/Renderer.h"

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "engine/anim/ParticleEffect.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FigurePose.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Shader.h"
#include "engine/render/UIBatch.h"
#include "engine/render/Window.h"
#include "engine/render/WorldText.h"
#include "support/RenderObjects.h"

namespace {

using engine::Color;
using engine::Image;
using testsupport::OffscreenRender;

// Looked up once, during static initialisation, and then used as the key for colours on materials
// and on single renderers alike.
const int BaseColor = engine::PropertyToId("_BaseColor");

// Compares red, green and blue in steps of 1/255 and ignores alpha. A colour of 0.5 is expected as
// 128, since 127.5 rounds up, so the default tolerance accepts 125 to 131. A position outside the
// frame never matches, which means a negated check also passes there.
bool Near(const Image& image, glm::ivec2 at, const Color& c, int tolerance = 3) {
    if (at.x < 0 || at.y < 0 || at.x >= image.width || at.y >= image.height) return false;
    const std::uint8_t* p = image.Pixel(at.x, at.y);
    const float expected[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(static_cast<int>(p[i]) - static_cast<int>(std::lround(expected[i] * 255))) > tolerance)
            return false;
    return true;
}

// Text for failure messages. It needs its own bounds check because a position off the frame is one
// of the reasons Near returns false.
std::string Describe(const Image& image, glm::ivec2 at) {
    if (at.x < 0 || at.y < 0 || at.x >= image.width || at.y >= image.height) return "outside the frame";
    const std::uint8_t* p = image.Pixel(at.x, at.y);
    return "pixel (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ") is " + std::to_string(p[0]) + " " +
           std::to_string(p[1]) + " " + std::to_string(p[2]);
}

/// A plain figure tagged like a game's: two legs from the hip at 0.6, a body, two arms from the
/// shoulders at 1.0, and a stand-in beyond 30 units.
engine::Mesh* TestFigure() {
    // The far version only lacks the head, so its triangle count is lower and the counters can
    // tell which of the two was drawn.
    auto build = [](bool far) {
        engine::MeshBuilder b;
        for (int side = -1; side <= 1; side += 2) {
            b.SetLimb(engine::LimbKind::Leg, static_cast<float>(side), 0.6f, 0);
            b.Box({0.12f * static_cast<float>(side), 0.3f, 0}, {0.15f, 0.6f, 0.18f});
            // The arm is given the opposite sign to the leg on its own side of the body.
            b.SetLimb(engine::LimbKind::Arm, static_cast<float>(-side), 1.0f, 0);
            b.Box({0.32f * static_cast<float>(side), 0.75f, 0}, {0.1f, 0.5f, 0.12f});
        }
        b.ClearLimb();
        b.Box({0, 0.8f, 0}, {0.4f, 0.45f, 0.3f});
        if (!far) b.Icosphere({0, 1.25f, 0}, 0.22f);
        return b.Build(far ? "Test Figure Far" : "Test Figure");
    };
    // The near mesh keeps a plain pointer to the far one. Statics are destroyed in reverse order,
    // so far has to be declared first to outlive near.
    static const std::unique_ptr<engine::Mesh> far = build(true);
    static const std::unique_ptr<engine::Mesh> near = [&] {
        auto mesh = build(false);
        mesh->SetLod(far.get(), 30.0f);
        return mesh;
    }();
    return near.get();
}

/// Legs and arms swinging against each other with the stride.
const engine::FigurePose kStride = {
    .legs = {.amplitude = 0.8f, .withStride = true},
    .arms = {{.amplitude = 0.8f, .withStride = true}, {.amplitude = -0.8f, .withStride = true}},
};

/// A camera at the origin looking along +Z, over a plain background.
class RenderScene : public OffscreenRender {
protected:
    // A skip or fatal failure in the base SetUp returns from that function only, so it has to be
    // asked for here before going on.
    void SetUp() override {
        OffscreenRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto* object = engine::SceneObject::Create("Main Camera");
        object->SetTag("MainCamera");
        camera = object->AddComponent<engine::Camera>();
        camera->backgroundColor = background;
    }

    /// Unlit, unfogged: every surface shows exactly its colour.
    static void FlatLighting() {
        // Full white ambient light from above and below with no directional light multiplies every
        // colour by 1. A test that wants fog calls this first and turns the fog back on
        // afterwards, as this switches it off.
        auto& s = engine::RenderSettings::Active();
        s.ambientSky = s.ambientGround = Color::White();
        s.lightIntensity = 0;
        s.fogEnabled = false;
    }

    // The mesh is a unit cube, so size is the edge length: a default box at z 12 has the face seen
    // by the camera at z 11. The colour is an override on the renderer, which lets boxes of
    // different colours share one material.
    engine::MeshRenderer* Box(const Color& color, const glm::vec3& position, float size = 2) {
        auto* r = testsupport::AddRenderer("Box", engine::Meshes::Box(), engine::Material::Get("Test/Box"), position,
                                           glm::vec3(size));
        r->SetColor(BaseColor, color);
        return r;
    }

    // Projects with the camera as it stands at the time of the call, so the camera must not move
    // between the Draw and the lookup. Fractions are cut off to give the pixel; y counts downward
    // from the top.
    glm::ivec2 ScreenOf(const glm::vec3& world) const {
        const auto size = window->DrawableSize();
        const glm::vec3 s = camera->WorldToScreenPoint(world, glm::vec2(size));
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }

    // In bytes this is exactly 51, 102 and 153, so rounding adds no error and the tests can
    // compare it with a tolerance of 1.
    Color background{0.2f, 0.4f, 0.6f, 1};
    engine::Camera* camera = nullptr;
};

TEST_P(OffscreenRender, ShadersCompileForTheContext) {
    EXPECT_EQ(window->VersionString().find("OpenGL ES 3") != std::string::npos, GetParam()) << window->VersionString();
    for (const auto& source : engine::BuiltinShaders()) {
        std::string error;
        EXPECT_NE(engine::ShaderProgram::Compile(source, GetParam(), &error), nullptr) << error;
    }
    std::string error;
    // The vertex stage is valid and the fragment stage uses an undeclared name, so the message has
    // to name both the shader and the stage that failed.
    const engine::ShaderSource broken{"broken", "void main() { gl_Position = vec4(0.0); }", "void main() { oops; }"};
    EXPECT_EQ(engine::ShaderProgram::Compile(broken, GetParam(), &error), nullptr);
    EXPECT_NE(error.find("broken fragment shader"), std::string::npos) << error;
}

// Uses the plain fixture on purpose of having no camera: there is no background colour to clear
// to, and the fog colour takes its place.
TEST_P(OffscreenRender, WithoutACameraTheFrameIsTheFogColour) {
    engine::RenderSettings::Active().fogColor = {1, 0.5f, 0, 1};
    const Image image = Draw();
    EXPECT_TRUE(Near(image, {image.width / 2, image.height / 2}, {1, 0.5f, 0}));
}

TEST_P(RenderScene, BackgroundIsTheCameraColour) {
    const Image image = Draw();
    ASSERT_FALSE(image.Empty());
    // Mismatches are counted and checked once, so a wrong background gives one failure rather than
    // one for each of the 129600 pixels of a 270 by 480 frame.
    int off = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) off += Near(image, {x, y}, background, 1) ? 0 : 1;
    EXPECT_EQ(off, 0);
}

TEST_P(RenderScene, ObjectsAppearWhereTheyStand) {
    FlatLighting();
    Box({1, 0, 0}, {-3, 0, 12});
    Box({0, 1, 0}, {3, 0, 12});
    Box({1, 1, 0}, {0, 3, 12}, 1);
    const Image image = Draw();
    Snapshot(image, "where_they_stand");
    const glm::ivec2 red = ScreenOf({-3, 0, 12}), green = ScreenOf({3, 0, 12}), yellow = ScreenOf({0, 3, 12});
    // World +X is screen right and +Y is screen up.
    EXPECT_LT(red.x, image.width / 2);
    EXPECT_GT(green.x, image.width / 2);
    EXPECT_LT(yellow.y, image.height / 2);
    EXPECT_TRUE(Near(image, red, {1, 0, 0})) << Describe(image, red);
    EXPECT_TRUE(Near(image, green, {0, 1, 0})) << Describe(image, green);
    EXPECT_TRUE(Near(image, yellow, {1, 1, 0})) << Describe(image, yellow);
    // The red box ends at x -2, the green one starts at x 2 and the yellow one starts at y 2.5, so
    // nothing covers the middle.
    EXPECT_TRUE(Near(image, {image.width / 2, image.height / 2}, background));
}

TEST_P(RenderScene, LightShadesFacetsAndFogHidesWhatIsBelow) {
    // Ambient 0.2 plus light 0.8 adds up to 1 on a face turned straight at the light, so the white
    // box must come out white. Distance fog starts at 500, far behind both boxes, which leaves
    // height fog as the only thing that can colour the lower one.
    auto& settings = engine::RenderSettings::Active();
    settings.ambientSky = settings.ambientGround = Color(0.2f, 0.2f, 0.2f);
    settings.lightDirection = {0, 0, 1}; // shining along the view: the faces we see are lit
    settings.lightIntensity = 0.8f;
    settings.lightColor = Color::White();
    settings.fogBottom = -10;
    settings.fogStart = 500;
    settings.fogEnd = 600;
    auto* fogMaterial = engine::Material::Get("Test/Environment");
    // Height fog takes its colour from this property of the environment material, not from
    // settings.fogColor.
    fogMaterial->SetColor(engine::PropertyToId("_VerticalFogColor"), {0.9f, 0.1f, 0.9f});
    settings.environmentMaterial = fogMaterial;
    Box({1, 1, 1}, {0, 0, 12});
    Box({1, 1, 1}, {0, -12, 40}); // below the fog's bottom: fog colour only
    const Image image = Draw();
    const glm::ivec2 lit = ScreenOf({0, 0, 11}), sunk = ScreenOf({0, -12, 39});
    EXPECT_TRUE(Near(image, lit, {1, 1, 1}, 4)) << Describe(image, lit);
    EXPECT_TRUE(Near(image, sunk, {0.9f, 0.1f, 0.9f})) << Describe(image, sunk);
}

// Small objects are fogged once per facet, big ones per pixel: both must show the fog of where
// they stand, and a long surface through the fog band must fade without steps at its triangles.
TEST_P(RenderScene, DistanceFogMatchesOnSmallObjectsAndFadesSmoothlyOnLongOnes) {
    FlatLighting();
    auto& settings = engine::RenderSettings::Active();
    settings.fogEnabled = true;
    settings.fogTop = -50; // no height fog
    settings.fogBottom = -60;
    settings.fogStart = 20;
    settings.fogEnd = 60;
    const Color red(1, 0, 0), blue(0, 0, 1);
    settings.fogColor = blue;
    // The fog share is the square of the way through the band. At depth 40 that is (40 - 20) / 40
    // = 0.5, squared 0.25, which gives red 191 and blue 64. Depths before the start or past the
    // end are clamped to pure red or pure blue.
    auto expected = [&](float depth) {
        const float f = std::clamp((depth - settings.fogStart) / (settings.fogEnd - settings.fogStart), 0.0f, 1.0f);
        return Color(1 - f * f, 0, f * f);
    };
    // The first depth lies before the fog starts and the last beyond its end, so both clamped ends
    // are tested along with the fade.
    const float depths[] = {10, 25, 35, 45, 55, 70};
    std::vector<glm::vec3> boxes;
    for (std::size_t i = 0; i < std::size(depths); ++i) {
        // Position and size both grow with the depth, so every box keeps its place and size on
        // screen. The sideways factor runs from -0.27 to 0.27 in six steps of view.
        const float d = depths[i];
        // Side by side across the frame above the road, sized to stay a few pixels wide.
        boxes.push_back({(-0.27f + 0.108f * static_cast<float>(i)) * d, d * 0.12f, d});
        Box(red, boxes.back(), d * 0.03f);
    }
    auto* road = testsupport::AddRenderer("Road", engine::Meshes::Plane(), engine::Material::Get("Test/Road"),
                                          {0, -2, 55}, {3, 1, 100});
    road->SetColor(BaseColor, red);
    const Image image = Draw();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const glm::ivec2 at = ScreenOf(boxes[i]);
        // The box is 0.03 of its depth thick, so its front face is half of that, 0.015, nearer
        // than its centre.
        const float front = depths[i] * (1 - 0.015f); // the face turned to the camera
        EXPECT_TRUE(Near(image, at, expected(front), 4)) << "box at depth " << depths[i] << ": " << Describe(image, at);
    }
    // Up the road's middle, row by row from its near end to depth 50: every pixel shows the fog
    // of the depth it sees (one fog value per triangle would miss by far).
    const int x = image.width / 2;
    // Inverts the projection for a pixel row. A point at height -2 and depth z lands at ndcY = -2
    // / (z * tanHalf), so z = -2 / (ndcY * tanHalf). With tanHalf 0.5, a row at ndcY -0.1 sees the
    // road at depth 40.
    const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    int worst = 0;
    // Rows count downward, so the near end has the larger y and the loop climbs. It stops at depth
    // 50, well below the horizon, where ndcY would reach zero and the depth above would grow
    // without limit.
    for (int y = ScreenOf({0, -2, 6}).y; y > ScreenOf({0, -2, 50}).y; --y) {
        const float ndcY = 1.0f - 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(image.height);
        const Color want = expected(-2.0f / (ndcY * tanHalf));
        const std::uint8_t* p = image.Pixel(x, y);
        // Green is left out because the blend of red and blue expects none.
        worst = std::max({worst, std::abs(p[0] - static_cast<int>(std::lround(want.r * 255))),
                          std::abs(p[2] - static_cast<int>(std::lround(want.b * 255)))});
    }
    EXPECT_LE(worst, 4);
}

TEST_P(RenderScene, HiddenInactiveAndDisabledRenderersAreNotDrawn) {
    FlatLighting();
    struct Case {
        const char* name;
        void (*hide)(engine::MeshRenderer&);
    };
    // Each entry hides the box in one way only, so a failure names the exact condition that was
    // not respected.
    const Case cases[] = {
        {"invisible", [](engine::MeshRenderer& r) { r.visible = false; }},
        {"object inactive", [](engine::MeshRenderer& r) { r.Owner().SetActive(false); }},
        {"disabled", [](engine::MeshRenderer& r) { r.SetEnabled(false); }},
        {"no mesh", [](engine::MeshRenderer& r) { r.mesh = nullptr; }},
        {"fully transparent",
         [](engine::MeshRenderer& r) {
             r.SetColor(BaseColor, {1, 0, 0, 0});
         }},
        {"behind the camera",
         [](engine::MeshRenderer& r) {
             r.GetTransform().SetPosition({0, 0, -12});
         }},
    };
    for (const Case& c : cases) {
        auto* box = Box({1, 0, 0}, {0, 0, 12});
        c.hide(*box);
        const Image image = Draw();
        const glm::ivec2 at{image.width / 2, image.height / 2};
        EXPECT_TRUE(Near(image, at, background)) << c.name << ": " << Describe(image, at);
        // The box goes before the next case adds its own in the same place; otherwise one that was
        // wrongly left visible could spoil the cases after it.
        engine::SceneObject::DestroyImmediate(&box->Owner());
    }
}

TEST_P(RenderScene, ALongPieceOutOfViewIsLeftOutThoughItsBoundingSphereReachesIn) {
    FlatLighting();
    // Slabs 40 long: one just behind the camera, one across the view ahead.
    auto* behind = Box({0, 1, 0}, {0, 0, -3}, 1);
    // The slab now reaches 20 units to each side but only from z -3.5 to -2.5 in depth, all of it
    // behind the camera. A sphere around it has a radius of just over 20 and reaches past z 16, so
    // a test by sphere alone would keep it.
    behind->GetTransform().SetLocalScale({40, 1, 1});
    auto* across = Box({1, 0, 0}, {0, 0, 12}, 1);
    across->GetTransform().SetLocalScale({40, 1, 1});
    const Image image = Draw();
    EXPECT_EQ(renderer->Stats().culled, 1);
    EXPECT_EQ(renderer->Stats().instances, 1);
    const glm::ivec2 at{image.width / 2, image.height / 2};
    EXPECT_TRUE(Near(image, at, {1, 0, 0})) << Describe(image, at);
}

TEST_P(RenderScene, RenderersOfOneMeshAndMaterialShareOneDraw) {
    FlatLighting();
    auto* shared = engine::Material::Get("Test/Shared");
    shared->SetColor(BaseColor, {0, 0, 1});
    std::vector<engine::MeshRenderer*> boxes;
    for (int i = 0; i < 50; ++i)
        boxes.push_back(testsupport::AddRenderer(
            "Box", engine::Meshes::Box(), shared,
            {static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 2.0f, 30}, glm::vec3(0.8f)));
    // An override on one renderer must travel with its instance: the single draw call expected
    // below would become two if it split the batch.
    boxes[0]->SetColor(BaseColor, {1, 0, 0});
    const Image image = Draw();
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
    EXPECT_EQ(renderer->Stats().instances, 50);
    EXPECT_EQ(renderer->Stats().triangles, 50 * engine::Meshes::Box()->TriangleCount());
    // The first two boxes stand 1 unit apart and are 0.8 wide, so their centres fall on clearly
    // separate colours.
    const glm::ivec2 first = ScreenOf(boxes[0]->GetTransform().Position()),
                     other = ScreenOf(boxes[1]->GetTransform().Position());
    EXPECT_TRUE(Near(image, first, {1, 0, 0})) << Describe(image, first);
    EXPECT_TRUE(Near(image, other, {0, 0, 1})) << Describe(image, other);
    // The material changes every renderer that has no override of its own.
    shared->SetColor(BaseColor, {0, 1, 0});
    const Image again = Draw();
    EXPECT_TRUE(Near(again, first, {1, 0, 0}));
    EXPECT_TRUE(Near(again, other, {0, 1, 0}));
}

/// A crowd of one mesh is drawn together, in far fewer draws than renderers, and every instance
/// shows in its own place and colour, for a small mesh and a large one.
TEST_P(RenderScene, ManyRenderersOfOneMeshShowEachInItsPlaceAcrossDraws) {
    FlatLighting();
    engine::MeshBuilder builder;
    builder.Disc({0, 0, 0}, 0.5f, 1200);
    // The renderers hold a plain pointer to this mesh. They are destroyed at the end of their
    // case, before the disc goes out of scope.
    const auto disc = builder.Build("Test/Big Disc");
    struct Case {
        const char* name;
        engine::Mesh* mesh;
        int count;
        glm::quat turn; // the disc faces up; turned to face the camera
    };
    // A turn of -90 degrees about X takes the disc's upward +Y to -Z, toward the camera. The two
    // meshes differ greatly in vertex count, so both small and large instances are put through the
    // batching.
    const Case cases[] = {
        {"box", engine::Meshes::Box(), 400, glm::quat(1, 0, 0, 0)},
        {"large mesh", disc.get(), 150, glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0))},
    };
    for (const Case& c : cases) {
        std::vector<engine::MeshRenderer*> shown;
        std::vector<Color> colors;
        for (int i = 0; i < c.count; ++i) {
            // Twenty columns 0.9 apart run from -8.55 to 8.55, centred on the view. At a scale of
            // 0.6 the shapes leave gaps between them.
            const glm::vec3 at(static_cast<float>(i % 20) * 0.9f - 8.55f, static_cast<float>(i / 20) * 0.9f - 8.55f,
                               30);
            auto* r = testsupport::AddRenderer("Unit", c.mesh, engine::Material::Get("Test/Crowd"), at,
                                               glm::vec3(0.6f));
            r->GetTransform().SetLocalRotation(c.turn);
            // Red encodes the column, green the row and blue whether the index is odd. One column
            // or row is 1/19, about 13 steps of 255, so an instance drawn with its neighbour's
            // colour falls outside the tolerance of 3.
            const Color color(static_cast<float>(i % 20) / 19.0f, static_cast<float>(i / 20) / 19.0f,
                              i % 2 ? 1.0f : 0.0f);
            r->SetColor(BaseColor, color);
            shown.push_back(r);
            colors.push_back(color);
        }
        const Image image = Draw();
        EXPECT_EQ(renderer->Stats().instances, c.count) << c.name;
        // Allows 40 draws for the 400 boxes and 15 for the 150 discs, so the renderer may split a
        // crowd but not draw it one by one.
        EXPECT_LE(renderer->Stats().drawCalls, c.count / 10) << c.name << ": not drawn together";
        for (int i = 0; i < c.count; ++i) {
            const glm::ivec2 at = ScreenOf(shown[static_cast<std::size_t>(i)]->GetTransform().Position());
            // Stops at the first wrong instance, as one mix-up in the instance data would usually
            // repeat for many others.
            ASSERT_TRUE(Near(image, at, colors[static_cast<std::size_t>(i)], 3))
                << c.name << " " << i << ": " << Describe(image, at);
        }
        // Without this the second case would be drawn among the boxes of the first, and its
        // instance count would be too high.
        for (engine::MeshRenderer* r : shown) engine::SceneObject::DestroyImmediate(&r->Owner());
    }
}

TEST_P(RenderScene, TransparentRenderersBlendOverWhatIsBehind) {
    FlatLighting();
    camera->backgroundColor = Color::Black();
    auto* glass = Box({1, 1, 1, 0.5f}, {0, 0, 12});
    // Transparency is a flag on the renderer; the alpha of 0.5 in the colour sets how much it
    // covers.
    glass->transparent = true;
    // Added after the glass but due to be drawn before it, so creation order cannot produce the
    // right blend by chance. The line of sight through x -0.7 at depth 11 meets this box at about
    // x -1.2 and the one through x 0.7 passes it.
    Box({1, 0, 0}, {-1, 0, 20}, 3); // half behind the glass
    const Image image = Draw();
    const glm::ivec2 overBlack = ScreenOf({0.7f, 0, 11}), overRed = ScreenOf({-0.7f, 0, 11});
    // Half white over black gives 0.5 in each channel. Over red, the red channel stays at 0.5 +
    // 0.5 = 1 and the other two are 0.5.
    EXPECT_TRUE(Near(image, overBlack, {0.5f, 0.5f, 0.5f}, 4)) << Describe(image, overBlack);
    EXPECT_TRUE(Near(image, overRed, {1.0f, 0.5f, 0.5f}, 4)) << Describe(image, overRed);
}

TEST_P(RenderScene, LimbsFollowThePoseAndThePhase) {
    FlatLighting();
    auto* unit = testsupport::AddRenderer("Unit", TestFigure(), engine::Material::Get("Test/Unit"), {0, -0.75f, 4});
    // Seen from the side, so limbs swinging forward and back change the silhouette.
    unit->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // Returns the whole frame, so equal poses must match to the last byte. The renderer is given a
    // pointer to the pose, which has to stay alive until Draw is done.
    auto frame = [&](float phase, float speed, const engine::FigurePose* pose) {
        unit->animation = {phase, speed, pose};
        return Draw().pixels;
    };
    const auto rest = frame(0, 0, nullptr);
    EXPECT_EQ(frame(1.5f, 1, nullptr), rest) << "without a pose the figure stands in its rest pose";
    EXPECT_EQ(frame(1.5f, 0, &kStride), rest) << "standing still ignores the phase";
    // The swing passes through zero at phase 0 and at half a turn; a quarter turn either way, used
    // next, gives the two extremes.
    EXPECT_EQ(frame(0, 1, &kStride), frame(3.14159265f, 1, &kStride)) << "limbs straight at both ends of the stride";
    const auto forward = frame(1.5707963f, 1, &kStride);
    const auto back = frame(-1.5707963f, 1, &kStride);
    EXPECT_NE(forward, rest);
    EXPECT_NE(forward, back);

    // A raised rest angle holds the arms up whatever the speed; a bob lifts the figure, a lean tilts it.
    engine::FigurePose raised;
    // The angle is in radians, about -143 degrees. It has to show at speed 0, unlike the stride,
    // the bob and the lean, which need movement.
    raised.arms[0].rest = raised.arms[1].rest = -2.5f;
    EXPECT_NE(frame(0, 0, &raised), rest);
    engine::FigurePose bob;
    bob.bob = 0.3f;
    EXPECT_EQ(frame(0, 0, &bob), rest);
    EXPECT_NE(frame(0, 1, &bob), rest);
    // The lift depends on the phase: it shows at phase 0 and is gone at a quarter turn, so this
    // frame equals the rest pose even at full speed.
    EXPECT_EQ(frame(1.5707963f, 1, &bob), rest) << "the bob is at its lowest mid-stride";
    engine::FigurePose lean;
    lean.lean = 0.4f;
    EXPECT_NE(frame(0, 1, &lean), rest);
    EXPECT_EQ(frame(0, 0, &lean), rest);
}

TEST_P(RenderScene, DistantUnitsDrawTheirStandIn) {
    engine::Mesh* unit = TestFigure();
    auto* r = testsupport::AddRenderer("Unit", unit, engine::Material::Get("Test/Unit"), {0, 0, 10});
    Draw();
    EXPECT_EQ(renderer->Stats().triangles, unit->TriangleCount());
    // The switch is set at 30 units, so this puts the figure at 35, just beyond it, where the
    // headless version is due.
    r->GetTransform().SetPosition({0, 0, unit->LodDistance() + 5});
    Draw();
    EXPECT_EQ(renderer->Stats().triangles, unit->Lod()->TriangleCount());
    // The figure is still 35 away, but at twice the size it must count as near again, as it does
    // if the limit of 30 doubles to 60.
    r->GetTransform().SetLocalScale(2.0f); // a bigger figure keeps its detail farther out
    Draw();
    EXPECT_EQ(renderer->Stats().triangles, unit->TriangleCount());
}

/// A figure drawn as its picture beyond 10 units (or as itself when `pictured` is off).
engine::Mesh* PicturedFigure(bool pictured) {
    // One mesh is built and shared by every caller, whatever the argument was.
    static const std::unique_ptr<engine::Mesh> mesh = [] {
        engine::MeshBuilder b;
        for (int side = -1; side <= 1; side += 2) {
            b.SetColor({0.75f, 0.75f, 0.75f});
            b.SetLimb(engine::LimbKind::Leg, static_cast<float>(side), 0.6f, 0);
            b.Box({0.12f * static_cast<float>(side), 0.3f, 0}, {0.15f, 0.6f, 0.18f});
            b.SetColor(Color::White());
            b.SetLimb(engine::LimbKind::Arm, static_cast<float>(-side), 1.0f, 0);
            b.Box({0.32f * static_cast<float>(side), 0.75f, 0}, {0.1f, 0.5f, 0.12f});
        }
        b.ClearLimb();
        b.Box({0, 0.8f, 0}, {0.4f, 0.45f, 0.3f});
        b.Icosphere({0, 1.25f, 0}, 0.22f);
        return b.Build("Pictured Figure");
    }();
    // Sets the distance on the shared mesh, so a call changes how every renderer already using it
    // is drawn from the next frame on. A distance of 0 turns the pictures off.
    mesh->SetImpostorDistance(pictured ? 10.0f : 0.0f);
    return mesh.get();
}

TEST_P(RenderScene, FarFiguresDrawnAsPicturesLookAsTheirMeshesDo) {
    // Seen from above, as the game's camera sees the crowds ahead, lit from one side.
    const glm::vec3 at(0, -8, 15);
    // Aims at the figure's middle, 0.75 above its feet. The left-handed version is needed because
    // this camera looks along +Z. The feet are 17 units away (8 down, 15 ahead), beyond the 10 at
    // which pictures start.
    camera->GetTransform().SetLocalRotation(glm::quatLookAtLH(glm::normalize(at + glm::vec3(0, 0.75f, 0)), {0, 1, 0}));
    auto& settings = engine::RenderSettings::Active();
    settings.fogEnabled = false;
    settings.lightIntensity = 1;
    settings.ambientSky = settings.ambientGround = Color(0.3f, 0.3f, 0.3f);
    auto* unit = testsupport::AddRenderer("Unit", PicturedFigure(true), engine::Material::Get("Test/Unit"), at);
    unit->SetColor(BaseColor, Color(0.9f, 0.3f, 0.2f));
    struct Case {
        float heading, phase, speed;
        const engine::FigurePose* pose;
    };
    // Covers a resting figure and three strides at uneven headings, phases and speeds, so neither
    // a fixed view nor a fixed pose could satisfy all four.
    const Case cases[] = {
        {0, 0, 0, nullptr}, {90, 1.2f, 1, &kStride}, {200, 4.0f, 0.6f, &kStride}, {315, 2.5f, 1, &kStride}};
    // The light moves to the other side once every picture was baked: they are baked again. Then
    // fog a third of the way in covers picture and mesh alike.
    struct Look {
        glm::vec3 light;
        bool fog;
    };
    settings.fogTop = -50; // distance fog only
    settings.fogBottom = -60;
    // The figure's middle is about 16.7 deep, which is 0.56 of the way to 30; squared, that gives
    // a fog share of roughly 0.31.
    settings.fogStart = 0;
    settings.fogEnd = 30;
    settings.fogColor = Color(0.1f, 0.2f, 0.9f);
    // The second and third looks share one light, so the only change between them is the fog.
    const Look looks[] = {{{0.6f, -0.7f, 0.4f}, false}, {{-0.9f, -0.1f, -0.4f}, false}, {{-0.9f, -0.1f, -0.4f}, true}};
    for (const Look& look : looks)
        for (const Case& c : cases) {
            const glm::vec3 light = look.light;
            SCOPED_TRACE("heading " + std::to_string(c.heading) + ", phase " + std::to_string(c.phase) + ", light x " +
                         std::to_string(light.x) + (look.fog ? ", fogged" : ""));
            settings.fogEnabled = look.fog;
            settings.lightDirection = glm::normalize(light);
            unit->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(c.heading), glm::vec3(0, 1, 0)));
            unit->animation = {c.phase, c.speed, c.pose};
            unit->mesh = PicturedFigure(true);
            const Image picture = Draw();
            // One figure shown as a picture is a single quad, hence the two triangles.
            EXPECT_EQ(renderer->Stats().impostors, 1);
            EXPECT_EQ(renderer->Stats().triangles, 2u);
            // Called only for its effect on the shared mesh: the same unit, pose and light are
            // drawn again as real geometry.
            PicturedFigure(false);
            const Image mesh = Draw();
            EXPECT_EQ(renderer->Stats().impostors, 0);
            // The file names carry the heading alone, so each later look overwrites the pictures
            // of the one before.
            Snapshot(picture, "picture_" + std::to_string(static_cast<int>(c.heading)));
            Snapshot(mesh, "mesh_" + std::to_string(static_cast<int>(c.heading)));
            // The same pixels covered, in nearly the same colours.
            int both = 0, either = 0, close = 0;
            for (int y = 0; y < mesh.height; ++y)
                for (int x = 0; x < mesh.width; ++x) {
                    // A pixel counts as covered when it differs from the plain background by more
                    // than one step in some channel.
                    const bool inPicture = !Near(picture, {x, y}, background, 1),
                               inMesh = !Near(mesh, {x, y}, background, 1);
                    // either counts pixels covered in at least one image and both those covered in
                    // each, so their ratio measures how well the outlines agree. With 300 shared
                    // pixels out of 340 it is 0.88, above the 0.85 required.
                    either += inPicture || inMesh;
                    if (!(inPicture && inMesh)) continue;
                    ++both;
                    const std::uint8_t *p = picture.Pixel(x, y), *m = mesh.Pixel(x, y);
                    int worst = 0;
                    for (int i = 0; i < 3; ++i) worst = std::max(worst, std::abs(int(p[i]) - int(m[i])));
                    // A pixel is close when its worst channel is off by at most 12 of 255.
                    close += worst <= 12;
                }
            // Has to stop the test here, because the two ratios below mean little for a handful of
            // pixels and divide by zero when there are none.
            ASSERT_GT(both, 250) << "the figure is some dozens of pixels tall";
            EXPECT_GT(static_cast<double>(both) / either, 0.85);
            EXPECT_GT(static_cast<double>(close) / both, 0.7);
        }
}

TEST_P(RenderScene, EveryFarFigureIsDrawnWhetherItsPictureFindsRoomOrNot) {
    // More headings, phases and strides than the atlas has cells: those left over draw as meshes.
    auto* root = engine::SceneObject::Create("Crowd");
    // Tilts the view down by 30 degrees toward the crowd, which stands 20 units below the camera
    // and 40 to 63 ahead.
    camera->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
    int count = 0;
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 24; ++j, ++count) {
            auto* r = testsupport::AddRenderer("Unit", PicturedFigure(true), engine::Material::Get("Test/Unit"),
                                               {static_cast<float>(i) - 16.0f, -20, 40 + static_cast<float>(j)},
                                               glm::vec3(1.0f), &root->GetTransform());
            // Heading and phase grow with the running count and four speeds take turns, so few
            // figures could share a picture. There are 32 * 24 = 768 of them.
            r->GetTransform().SetLocalRotation(glm::angleAxis(0.4f * static_cast<float>(count), glm::vec3(0, 1, 0)));
            r->animation = {0.41f * static_cast<float>(count), static_cast<float>(count % 4) / 3.0f, &kStride};
        }
    // A figure lying down has no upright picture.
    auto* fallen = testsupport::AddRenderer("Fallen", PicturedFigure(true), engine::Material::Get("Test/Unit"),
                                            {0, -20, 30});
    // Tips the figure a quarter turn about X, so it has to be drawn as a mesh or culled, never as
    // a picture of a standing one.
    fallen->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    // The first frame starts with an empty atlas, while the later ones meet cells that are already
    // taken.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        Draw();
        const auto& stats = renderer->Stats();
        // The extra one is the fallen figure. Each renderer has to end up either drawn or culled;
        // one left out for want of a cell would be missing from this sum.
        EXPECT_EQ(stats.instances + stats.culled, count + 1);
        EXPECT_GT(stats.impostors, 0);
        EXPECT_LT(stats.impostors, count) << "the atlas has fewer cells than there are views and poses";
        // Pictures are part of the instances and cost two triangles each, and all other instances
        // must cost the full mesh. A figure drawn both ways, or not at all, would break the sum.
        EXPECT_EQ(stats.triangles, 2u * static_cast<std::size_t>(stats.impostors) +
                                       PicturedFigure(true)->TriangleCount() *
                                           static_cast<std::size_t>(stats.instances - stats.impostors));
    }
}

TEST_P(RenderScene, CameraFacingMeshesTurnTheirFaceToTheCameraInPlace) {
    // A one-sided square facing +Z: without the turn, seen from behind it would be culled.
    engine::MeshBuilder b;
    // The card is 1 wide and 1 high with its origin at the middle of the bottom edge, so turning
    // it to the camera leaves its foot in place.
    const auto p0 = b.AddVertex({-0.5f, 0, 0}), p1 = b.AddVertex({0.5f, 0, 0});
    const auto p2 = b.AddVertex({0.5f, 1, 0}), p3 = b.AddVertex({-0.5f, 1, 0});
    b.AddQuad(p0, p1, p2, p3);
    // Being static, the card outlives the renderer that points to it, and a later run of this test
    // in the same process uses the same mesh again.
    static std::unique_ptr<engine::Mesh> card = b.Build("Card");
    card->SetFacesCamera(true);
    const Color red(1, 0, 0);
    FlatLighting();
    const glm::vec3 at(2, 0, 12);
    auto* r = testsupport::AddRenderer("Card", card.get(), engine::Material::Get("Test/Card"), at, {2, 3, 1});
    r->SetColor(BaseColor, red);
    // No turn, a quarter turn and a half turn: without facing the camera the card would be seen
    // from behind, edge on and from the front.
    for (const float turn : {0.0f, 1.5707964f, 3.1415927f}) {
        SCOPED_TRACE(turn);
        r->GetTransform().SetLocalRotation(glm::angleAxis(turn, glm::vec3(0, 1, 0)));
        const Image image = Draw();
        // Where it stands and as big as it is, whichever way it was turned.
        EXPECT_TRUE(Near(image, ScreenOf(at + glm::vec3(0, 1.5f, 0)), red))
            << Describe(image, ScreenOf(at + glm::vec3(0, 1.5f, 0)));
        // Scaled by 2 and 3, the card reaches 1 unit to each side and 3 up. This point lies just
        // inside the upper right corner; the next two lie just past the side and the top.
        EXPECT_TRUE(Near(image, ScreenOf(at + glm::vec3(0.8f, 2.8f, 0)), red));
        EXPECT_FALSE(Near(image, ScreenOf(at + glm::vec3(1.3f, 1.5f, 0)), red));
        EXPECT_FALSE(Near(image, ScreenOf(at + glm::vec3(0, 3.3f, 0)), red));
    }
}

TEST_P(RenderScene, AFirstFrameOnlyRendererDrawsTheSameFogAndCompilesTheRestLater) {
    FlatLighting();
    auto& settings = engine::RenderSettings::Active();
    settings.fogEnabled = true;
    settings.fogStart = 20;
    settings.fogEnd = 60;
    settings.fogColor = {0, 0, 1, 1};
    for (float d : {10.0f, 30.0f, 50.0f}) Box({1, 0, 0}, {-0.1f * d, 0.1f * d, d}, d * 0.05f);
    testsupport::AddRenderer("Road", engine::Meshes::Plane(), engine::Material::Get("Test/Road"), {0, -2, 55},
                             {3, 1, 100})
        ->SetColor(BaseColor, {1, 0, 0});
    // The reference comes from the fixture's renderer, before it is replaced by one that starts
    // with only part of its shaders.
    const Image full = Draw();

    std::string error;
    // The old renderer is released while the window and its context are still there, before the
    // new one is made in the same context.
    renderer.reset();
    renderer = engine::Renderer::Create(GetParam(), &error, true);
    ASSERT_NE(renderer, nullptr) << error;
    const Image first = Draw();
    ASSERT_EQ(first.pixels.size(), full.pixels.size());
    int worst = 0;
    // Pixels are four bytes each, and the test for 3 skips the alpha byte.
    for (std::size_t i = 0; i < full.pixels.size(); ++i)
        if (i % 4 != 3) worst = std::max(worst, std::abs(full.pixels[i] - first.pixels[i]));
    EXPECT_LE(worst, 4) << "fog per pixel differs from fog per facet only where that is invisible";

    ASSERT_TRUE(renderer->CompileRest(&error)) << error;
    // Once the remaining shaders are compiled the frame must match byte for byte, with no
    // tolerance, which shows that the renderer has changed over to them.
    EXPECT_EQ(Draw().pixels, full.pixels);
    EXPECT_TRUE(renderer->CompileRest(&error)) << "a second call has nothing left to do";
}

TEST_P(RenderScene, LiveParticlesAreDrawnInTheirColourUntilTheyDie) {
    FlatLighting();
    auto* object = engine::SceneObject::Create("Burst");
    object->GetTransform().SetPosition({0, 0, 10});
    auto* fx = object->AddComponent<engine::ParticleEffect>();
    engine::ParticleEffect::Definition d;
    d.count = 30;
    d.size = 0.6f;
    d.lifetime = 1.0f;
    d.minSpeed = d.maxSpeed = 0; // they stay where they were emitted
    d.startColor = {1, 0, 0};
    fx->SetDefinition(d);
    // Counts red pixels in a square of 13 by 13 around the burst, 169 at most. A count is used
    // because the particles need not cover any one pixel.
    auto redAtTheBurst = [&](const Image& image) {
        const glm::ivec2 c = ScreenOf({0, 0, 10});
        int red = 0;
        for (int y = c.y - 6; y <= c.y + 6; ++y)
            for (int x = c.x - 6; x <= c.x + 6; ++x) red += Near(image, {x, y}, {1, 0, 0}, 3) ? 1 : 0;
        return red;
    };
    // The effect exists but has not been played, so nothing may show yet.
    EXPECT_EQ(redAtTheBurst(Draw()), 0);
    fx->Play();
    const Image image = Draw();
    Snapshot(image, "particles");
    EXPECT_GT(redAtTheBurst(image), 40);
    EXPECT_EQ(renderer->Stats().particles, 30);

    object->SetActive(false);
    Draw();
    EXPECT_EQ(renderer->Stats().particles, 0) << "an inactive effect shows nothing";
    object->SetActive(true);
    // Shrinking away at the end of their life, gone after it.
    Seconds(0.9);
    // At 0.9 of a lifetime of 1.0 the particles are still alive but smaller, so fewer pixels are
    // red than just after the start.
    EXPECT_LT(redAtTheBurst(Draw()), redAtTheBurst(image));
    // Brings the total to 1.1 seconds, past the lifetime, so both the pixels and the count must
    // drop to zero.
    Seconds(0.2);
    EXPECT_EQ(redAtTheBurst(Draw()), 0);
    EXPECT_EQ(renderer->Stats().particles, 0);
}

TEST_P(RenderScene, CastersDarkenTheGroundBelowThemSoftly) {
    FlatLighting();
    // The camera is 6 above the origin and the ground lies at -0.5, so the view distance to the
    // ground is 6.5.
    camera->GetTransform().SetPosition({0, 6, 0});
    camera->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0))); // straight down
    auto* ground = testsupport::AddRenderer("Ground", engine::Meshes::Plane(), engine::Material::Get("Test/Ground"),
                                            {0, -0.5f, 0}, {40, 1, 40});
    ground->SetColor(BaseColor, {1, 1, 1});
    auto& settings = engine::RenderSettings::Active();
    settings.shadowShift = 0;
    auto* caster = Box({1, 0, 0}, {0, 0, 0}, 0.4f);
    // The reference frame without a shadow, taken before the caster is given a radius.
    const Image bare = Draw();
    // The radius is in the caster's own units and grows with its scale: 5 * 0.4 gives 2 in the
    // world. The distances sampled below are chosen around that 2.
    caster->shadowRadius = 2.0f / 0.4f; // 2 world units under a box scaled 0.4
    caster->GetTransform().SetPosition({0, -0.5f, 0});
    const Image shaded = Draw();
    Snapshot(shaded, "shadow");
    EXPECT_EQ(renderer->Stats().shadows, 1);
    // Sum of the three channels, so the white ground reads 765 where no shadow falls.
    auto brightness = [&](const Image& image, const glm::vec3& world) {
        const std::uint8_t* p = image.Pixel(ScreenOf(world).x, ScreenOf(world).y);
        return p[0] + p[1] + p[2];
    };
    // Darkest near the middle, lighter toward the rim, untouched beyond it.
    const int inner = brightness(shaded, {0, -0.5f, 0.7f}), outer = brightness(shaded, {0, -0.5f, 1.6f});
    EXPECT_LT(inner, brightness(bare, {0, -0.5f, 0.7f}) - 60);
    EXPECT_LT(inner, outer);
    EXPECT_LT(outer, 3 * 255);
    EXPECT_EQ(brightness(shaded, {0, -0.5f, 2.5f}), 3 * 255);
    // This point is 1.5 out on both axes, about 2.12 from the centre. It is outside a circle of
    // radius 2 but inside a square of the same half width.
    EXPECT_EQ(brightness(shaded, {1.5f, -0.5f, -1.5f}), 3 * 255) << "round, also across the diagonal";
    // The box is 0.4 high and centred on the ground, so its top is at -0.3.
    EXPECT_TRUE(Near(shaded, ScreenOf({0, -0.3f, 0}), {1, 0, 0}, 3)) << "the caster stands over its shadow";

    // A shift moves the shadow the way the light falls (here along +Z).
    settings.lightDirection = {0, -1, 1};
    settings.shadowShift = 0.25f;
    const Image shifted = Draw();
    // At 1.6 along +Z the sample is now nearer the shadow's centre and darker; at -1.6, on the
    // other side, it is farther away and lighter.
    EXPECT_LT(brightness(shifted, {0, -0.5f, 1.6f}), outer);
    EXPECT_GT(brightness(shifted, {0, -0.5f, -1.6f}), brightness(shaded, {0, -0.5f, -1.6f}));
    settings.shadowDistance = 5; // the camera is 6.5 away
    // With the shadow out of range the ground must look just as it did before the caster had one.
    EXPECT_EQ(brightness(Draw(), {0, -0.5f, 0.7f}), brightness(bare, {0, -0.5f, 0.7f}));
    EXPECT_EQ(renderer->Stats().shadows, 0);
}

TEST_P(RenderScene, WorldTextIsDrawnAtItsAnchor) {
    FlatLighting();
    auto* label = testsupport::AddLabel("88", {-2, 0, 10}, 2, true);
    label->color = {1, 1, 0};
    const Image image = Draw();
    Snapshot(image, "world_text");
    // Counts yellow pixels in a square reaching radius pixels each way from c. Letters leave gaps,
    // so the pixel at the anchor itself may not be yellow.
    auto yellowNear = [&](glm::ivec2 c, int radius) {
        int n = 0;
        for (int y = c.y - radius; y <= c.y + radius; ++y)
            for (int x = c.x - radius; x <= c.x + radius; ++x)
                if (x >= 0 && y >= 0 && x < image.width && y < image.height && Near(image, {x, y}, {1, 1, 0}, 10)) ++n;
        return n;
    };
    EXPECT_GT(yellowNear(ScreenOf({-2, 0, 10}), 30), 20);
    // The same square mirrored to the right has to be empty, which shows that the text is placed
    // by its anchor and not just somewhere in the frame.
    EXPECT_EQ(yellowNear(ScreenOf({2, 0, 10}), 30), 0);
    EXPECT_EQ(renderer->Stats().texts, 1);
    // Behind an opaque box, the label is hidden.
    Box({1, 0, 0}, {-2, 0, 6}, 3);
    // The line of sight to the label at depth 10 crosses the box's front face, at z 4.5, at x
    // -0.9. That is within the box's span of -3.5 to -0.5, so depth testing has to hide the text.
    const Image hidden = Draw();
    int yellow = 0;
    for (int y = 0; y < hidden.height; ++y)
        for (int x = 0; x < hidden.width; ++x) yellow += Near(hidden, {x, y}, {1, 1, 0}, 10) ? 1 : 0;
    EXPECT_EQ(yellow, 0);
}

TEST_P(RenderScene, UIBatchDrawsOverTheScene) {
    FlatLighting();
    Box({1, 0, 0}, {0, 0, 12}, 6);
    engine::UIBatch ui;
    const glm::vec2 uiSize(540, 960); // UI units, stretched over the frame
    ui.FillRoundedRect({70, 380, 400, 200}, 60, {0, 1, 0});
    // Limits drawing to x 0 to 270 until the matching PopClip. Clip and alpha are pushed and
    // popped in pairs, so the shapes drawn later are not affected.
    ui.PushClip({0, 700, 270, 960});
    ui.FillRect({0, 700, 540, 100}, {0, 0, 1}); // only its left half passes the clip
    ui.PopClip();
    ui.PushAlpha(0.5f);
    ui.FillRect({0, 850, 540, 100}, {1, 1, 1});
    ui.PopAlpha();
    // Fills the square from (300, 600) to (540, 840) except for a circle of radius 80 around its
    // centre.
    ui.FillRectMaskedByCircle({300, 600, 240, 240}, {1, 1, 1}, {420, 720}, 80, 10);
    const engine::UIRect button{120, 80, 300, 90};
    ui.FillRoundedRect(button, 45, {0.1f, 0.1f, 0.1f});
    ui.DrawTextCentered("TAP TO PLAY", button, 40, {1, 1, 1});
    ui.DrawText("Level 12", {270, 200}, 56, {1, 1, 1}, engine::TextAlignment::Center, {0, 0, 0, 0.8f}, 0.1f);
    const auto size = window->DrawableSize();
    // Draw cannot be used here because it captures before the interface is added. The scene comes
    // first, then the UI over it, then the capture.
    renderer->RenderScene(size.x, size.y);
    renderer->RenderUI(ui, uiSize, size.x, size.y);
    const Image image = renderer->Capture(size.x, size.y);
    Snapshot(image, "ui");
    // Turns UI units into pixels: in a 270 by 480 frame, (270, 480) becomes pixel (135, 240).
    auto at = [&](float x, float y) {
        return glm::ivec2(static_cast<int>(x / uiSize.x * static_cast<float>(size.x)),
                          static_cast<int>(y / uiSize.y * static_cast<float>(size.y)));
    };
    EXPECT_TRUE(Near(image, at(270, 480), {0, 1, 0}));
    // The point is 4 units in from both edges. The corner's arc is centred at (130, 440), about 79
    // away, which is more than the radius of 60, so the shape does not reach it.
    EXPECT_TRUE(Near(image, at(74, 384), {1, 0, 0}))
        << "the rounded corner leaves the scene visible; " << Describe(image, at(74, 384));
    EXPECT_TRUE(Near(image, at(100, 750), {0, 0, 1}));
    EXPECT_TRUE(Near(image, at(420, 720), {1, 0, 0})) << "the circle's middle shows the scene";
    EXPECT_TRUE(Near(image, at(310, 610), {1, 1, 1})) << "outside the circle the mask is filled";
    // Right of the clip's edge at 270, and about 36 from the circle's centre, so neither the blue
    // bar nor the white mask may cover it.
    EXPECT_TRUE(Near(image, at(400, 750), {1, 0, 0})) << "clipped away; " << Describe(image, at(400, 750));
    // Half white over the background of 0.2, 0.4 and 0.6 gives 0.6, 0.7 and 0.8.
    EXPECT_TRUE(Near(image, at(100, 900), {0.6f, 0.7f, 0.8f}, 4)) << Describe(image, at(100, 900));
    int white = 0, dark = 0;
    // Steps in UI units, not pixels, so the counts mean the same for either frame size; in the
    // smaller frame each pixel is counted four times.
    for (float y = button.y; y < button.y + button.height; y += 1)
        for (float x = button.x; x < button.x + button.width; x += 1) {
            white += Near(image, at(x, y), {1, 1, 1}, 30) ? 1 : 0;
            dark += Near(image, at(x, y), {0.1f, 0.1f, 0.1f}, 30) ? 1 : 0;
        }
    EXPECT_GT(white, 500) << "the label is drawn on the button";
    EXPECT_GT(dark, white);
}

TEST_P(RenderScene, CaptureWritesAPngThatReadsBack) {
    FlatLighting();
    Box({1, 0, 0}, {0, 0, 12});
    const Image image = Draw();
    const std::string path = data->Str() + "/frame.png";
    ASSERT_TRUE(image.WritePng(path));
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, which matches the layout
    // of image.pixels for the comparison by bytes.
    unsigned char* loaded = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(w, image.width);
    EXPECT_EQ(h, image.height);
    EXPECT_EQ(0, std::memcmp(loaded, image.pixels.data(), image.pixels.size()));
    stbi_image_free(loaded);
    // A folder that does not exist must be reported through the return value.
    EXPECT_FALSE(image.WritePng(data->Str() + "/no/such/folder/frame.png"));
}

TEST_P(RenderScene, EverySolidShowsUpWhereItStands) {
    camera->backgroundColor = {0.55f, 0.78f, 0.96f, 1};
    // The camera stands above and behind the origin and looks 12 degrees down on the row of shapes
    // at z 8.
    camera->GetTransform().SetPosition({0, 3.5f, -9});
    camera->GetTransform().SetRotation(glm::angleAxis(glm::radians(12.0f), glm::vec3(1, 0, 0)));
    auto* ground = testsupport::AddRenderer("Ground", engine::Meshes::Plane(), engine::Material::Get("Test/Ground"),
                                            {0, 0, 10}, {40, 1, 40});
    ground->SetColor(BaseColor, {0.85f, 0.86f, 0.9f});
    struct Item {
        engine::Mesh* mesh;
        glm::vec3 at;
        float scale;
        Color color;
    };
    // The disc lies 0.01 above the ground, because two surfaces at the same height would compete
    // for the same pixels.
    const Item items[] = {
        {engine::Meshes::Box(), {-5, 0.5f, 8}, 1, {0.95f, 0.55f, 0.3f}},
        {engine::Meshes::Sphere(), {-3.5f, 0.5f, 8}, 1, {0.4f, 0.8f, 0.5f}},
        {engine::Meshes::Capsule(), {-2, 0.5f, 8}, 0.5f, {0.9f, 0.8f, 0.3f}},
        {engine::Meshes::Cylinder(), {-0.5f, 0.5f, 8}, 1, {0.6f, 0.6f, 0.9f}},
        {engine::Meshes::Cone(), {1, 0.5f, 8}, 1, {0.9f, 0.4f, 0.6f}},
        {engine::Meshes::Disc(), {2.5f, 0.01f, 8}, 1.2f, {0.2f, 0.5f, 1.0f}},
    };
    std::vector<engine::MeshRenderer*> shown;
    for (const Item& item : items) {
        auto* r = testsupport::AddRenderer(item.mesh->Name(), item.mesh, engine::Material::Get("Test/Showcase"),
                                           item.at, glm::vec3(item.scale));
        r->SetColor(BaseColor, item.color);
        shown.push_back(r);
    }
    const Image image = Draw();
    Snapshot(image, std::string("solids_") + (GetParam() ? "gles" : "gl"));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const engine::Mesh& mesh = *shown[i]->mesh;
        // Samples the centre of the bounds rather than the object's origin, as a mesh need not be
        // centred on its origin.
        const glm::vec3 middle = shown[i]->GetTransform().TransformPoint(mesh.BoundsCenter());
        const glm::ivec2 at = ScreenOf(middle);
        // Flat lighting is not set here, so the exact colour of a shape is not known. The check is
        // that the pixel shows neither the sky nor the ground, with a wide tolerance for the
        // ground because it is shaded too.
        EXPECT_FALSE(Near(image, at, camera->backgroundColor, 8) || Near(image, at, {0.85f, 0.86f, 0.9f}, 40))
            << mesh.Name() << ": " << Describe(image, at);
    }
}

// Parameterised tests run only for suites instantiated by name. RenderScene derives from
// OffscreenRender but is a suite of its own, so each needs its line; false gives the GL33 runs and
// true the GLES3 ones.
INSTANTIATE_TEST_SUITE_P(Contexts, OffscreenRender, ::testing::Bool(), testsupport::ContextName);
INSTANTIATE_TEST_SUITE_P(Contexts, RenderScene, ::testing::Bool(), testsupport::ContextName);

} // namespace
