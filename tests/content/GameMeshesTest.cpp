#include "content/GameMeshes.h"

#include <set>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "content/UnitPoses.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderTestSupport.h"
#include "support/RenderDemo.h"

namespace {

namespace GameMeshes = Kestrun::Content::GameMeshes;
namespace UnitPoses = Kestrun::Content::UnitPoses;
using engine::Color;
using engine::Image;
using engine::Mesh;

const int BaseColor = engine::PropertyToId("_BaseColor");

// Compares red, green and blue on the 0 to 255 scale and ignores alpha. A channel of 0.55 becomes
// 140, so a tolerance of 8 accepts 132 to 148. A position outside the image matches no colour and
// gives false.
bool Near(const Image& image, glm::ivec2 at, const Color& c, int tolerance) {
    if (at.x < 0 || at.y < 0 || at.x >= image.width || at.y >= image.height) return false;
    const std::uint8_t* p = image.Pixel(at.x, at.y);
    const float expected[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(static_cast<int>(p[i]) - static_cast<int>(std::lround(expected[i] * 255))) > tolerance)
            return false;
    return true;
}

// The cross product of two edges, so its direction follows the order of the corners. Here t is the
// place of the triangle's first index, not the triangle's number: the second triangle is t = 3.
// The result is not of unit length, and callers normalise it.
glm::vec3 FacetNormal(const Mesh& mesh, std::size_t t) {
    const auto& v = mesh.Vertices();
    const auto& i = mesh.Indices();
    const glm::vec3 a = v[i[t]].position, b = v[i[t + 1]].position, c = v[i[t + 2]].position;
    return glm::cross(b - a, c - a);
}

// Pairs each registered name with the function that gives its mesh. A mesh added here is covered
// by the registry and normal checks below.
const std::pair<const char*, Mesh* (*)()> kMeshes[] = {
    {GameMeshes::CharacterName, GameMeshes::Character}, {GameMeshes::GatePanelName, GameMeshes::GatePanel},
    {GameMeshes::ChestName, GameMeshes::Chest},         {GameMeshes::ChestLidName, GameMeshes::ChestLid},
    {GameMeshes::GiantName, GameMeshes::Giant},         {GameMeshes::ShieldName, GameMeshes::Shield},
};

TEST(GameMeshes, AreRegisteredByNameAndEndEveryTriangleOnACornerCarryingItsNormal) {
    for (const auto& [name, get] : kMeshes) {
        Mesh* mesh = get();
        ASSERT_NE(mesh, nullptr) << name;
        // Compares pointers: the getter and the lookup by name must hand out the very same mesh,
        // not two equal ones.
        EXPECT_EQ(engine::MeshLibrary::Find(name), mesh) << name;
        const auto& v = mesh->Vertices();
        const auto& idx = mesh->Indices();
        ASSERT_GT(idx.size(), 0u) << name;
        ASSERT_EQ(idx.size() % 3, 0u);
        // Comes before the normals are worked out, because FacetNormal indexes the vertices
        // without a bounds check.
        for (std::uint16_t i : idx) ASSERT_LT(i, v.size()) << name;
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            const glm::vec3 n = glm::normalize(FacetNormal(*mesh, t));
            // OpenGL takes flat-shaded values from a triangle's last corner by default, so this is
            // the corner that has to carry the facet's normal. Reordering the indices of a
            // triangle, even with the same winding, can break this.
            const auto& last = v[idx[t + 2]].normal;
            const glm::vec3 stored(last[0] / 127.0f, last[1] / 127.0f, last[2] / 127.0f);
            // A dot product of 0.98 allows about 11 degrees between the two, which leaves room for
            // normals rounded to whole steps of 1/127. A triangle without area has no direction
            // and fails here.
            EXPECT_GT(glm::dot(n, stored), 0.98f) << name << " triangle " << t / 3;
        }
    }
}

TEST(GameMeshes, CharacterIsSmallAndTaggedForTheRunningCycle) {
    const Mesh& unit = *GameMeshes::Character();
    // The crowd draws this mesh many times over, so its size is held down by a fixed limit. Adding
    // detail to the figure means staying within it.
    EXPECT_LE(unit.TriangleCount(), 80u);
    ASSERT_NE(unit.Lod(), nullptr);
    EXPECT_LT(unit.Lod()->TriangleCount(), unit.TriangleCount());
    EXPECT_GT(unit.LodDistance(), 20.0f) << "the player's crowd is drawn in full";
    EXPECT_LE(unit.Vertices().size(), 90u);
    int legs[2] = {0, 0}, arms[2] = {0, 0};
    for (const auto& v : unit.Vertices()) {
        // The sign of the limb's x tells the two sides apart; its w holds the limb's kind as a
        // float, with 0 for vertices that belong to no limb. The counts below need a leg and an
        // arm on both sides.
        const int side = v.limb.x > 0 ? 1 : 0;
        if (v.limb.w == static_cast<float>(engine::LimbKind::Leg)) ++legs[side];
        if (v.limb.w == static_cast<float>(engine::LimbKind::Arm)) ++arms[side];
        if (v.limb.w != 0) {
            // Limbs hang below their joint (hips, shoulders).
            EXPECT_LE(v.position.y, v.limb.y + 0.05f);
        }
    }
    EXPECT_GT(legs[0], 0);
    EXPECT_GT(legs[1], 0);
    EXPECT_GT(arms[0], 0);
    EXPECT_GT(arms[1], 0);
    // The feet stand at height 0, so a unit placed on the road at y = 0 neither sinks nor floats.
    EXPECT_NEAR(unit.BoundsMin().y, 0.0f, 1e-4f);
    EXPECT_GT(unit.BoundsMax().y, 1.3f);
    // The culling sphere holds a limb swung straight out in front.
    const float reach = 0.96f - 0.55f;
    // The point tried is 0.31 to the side, 0.96 up and 0.96 - 0.55 = 0.41 forward. If the sphere
    // were smaller, a unit at the edge of the view could be culled while its limb still showed.
    EXPECT_GE(unit.BoundsRadius(), glm::length(glm::vec3(0.31f, 0.96f, reach) - unit.BoundsCenter()));
}

using GameRender = testsupport::OffscreenRender;

TEST_P(GameRender, DemoFrameIsAFullPicture) {
    auto demo = testsupport::BuildRenderDemo(120);
    testsupport::AnimateRenderDemo(demo, 0.3f);
    const Image image = Draw();
    Snapshot(image, std::string("demo_") + (GetParam() ? "gles" : "gl"));
    // Sky, road, rails, a blue crowd, two gate colours, labels: a frame with many colours, most
    // of it not the sky.
    std::set<std::uint32_t> colours;
    int sky = 0, blue = 0;
    const Color background = demo.camera->backgroundColor;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            // Packs the three channels into one number so that a set can count the different
            // colours: 1, 2, 3 becomes 0x010203.
            colours.insert(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
            sky += Near(image, {x, y}, background, 2) ? 1 : 0;
            blue += (p[2] > 150 && p[0] < 100) ? 1 : 0;
        }
    const int total = image.width * image.height;
    EXPECT_GT(colours.size(), 200u);
    EXPECT_LT(sky, total / 2);
    EXPECT_GT(blue, total / 20);
    // Read before anything else is drawn, so the number belongs to the frame judged above.
    EXPECT_EQ(renderer->Stats().texts, 4);
    // A second view from further along the road, drawn only when snapshots are wanted. It moves
    // the camera, so it has to stay after the checks.
    if (Snapshots()) {
        demo.camera->GetTransform().SetPosition({0, 9, 44});
        Snapshot(Draw(), std::string("demo_finish_") + (GetParam() ? "gles" : "gl"));
    }
}

TEST_P(GameRender, EveryGameMeshShowsUpWhereItStands) {
    auto* cameraObject = engine::SceneObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.55f, 0.78f, 0.96f, 1};
    camera->GetTransform().SetPosition({0, 3.5f, -9});
    camera->GetTransform().SetRotation(glm::angleAxis(glm::radians(12.0f), glm::vec3(1, 0, 0)));
    // Kept in a variable because the ground's colour is needed again at the end, to tell a mesh
    // from the floor behind it.
    const Color ground(0.85f, 0.86f, 0.9f);
    testsupport::AddRenderer("Ground", engine::Meshes::Plane(), engine::Material::Get("Test/Ground"), {0, 0, 10},
                             {40, 1, 40})
        ->SetColor(BaseColor, ground);
    struct Item {
        Mesh* mesh;
        glm::vec3 at;
        float scale;
        Color color;
        const engine::FigurePose* pose;
        float phase;
    };
    const Color blue(0.2f, 0.5f, 1.0f), purple(0.62f, 0.4f, 0.86f);
    // The chest has to stay first, since the lid is attached to shown[0]. The x positions matter
    // too: the blue units at -3 and -1.8 lie left of the -1 used in the loop and keep their backs
    // to the camera, while the dancer at -0.6 is turned round.
    const Item items[] = {
        {GameMeshes::Chest(), {4.5f, 0, 8}, 1, Color::White(), nullptr, 0},
        {GameMeshes::Character(), {-3, 0, 2}, 1, blue, &UnitPoses::Run, 1.2f},
        {GameMeshes::Character(), {-1.8f, 0, 2}, 1, blue, &UnitPoses::Attack, 0.6f},
        {GameMeshes::Character(), {-0.6f, 0, 2}, 1, {0.95f, 0.25f, 0.25f}, &UnitPoses::Dance, 0.9f},
        {GameMeshes::Giant(), {3, 0, 14}, 1, purple, nullptr, 0},
        {GameMeshes::Shield(), {3, 2, 12.5f}, 0.9f, Color::White(), nullptr, 0},
        {GameMeshes::GatePanel(), {-4, 0, 16}, 1, {0.2f, 0.6f, 1.0f}, nullptr, 0},
    };
    std::vector<engine::MeshRenderer*> shown;
    for (const Item& item : items) {
        auto* r = testsupport::AddRenderer(item.mesh->Name(), item.mesh, engine::Material::Get("Test/Showcase"),
                                           item.at, glm::vec3(item.scale));
        r->SetColor(BaseColor, item.color);
        r->animation = {item.phase, 1, item.pose};
        // Face the camera, as the game turns its giant, enemies and chest.
        if (item.mesh != GameMeshes::Character() || item.at.x > -1)
            r->GetTransform().SetLocalRotation(glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0)));
        shown.push_back(r);
    }
    // Hung on the chest's transform, so the position is relative to the chest and the lid shares
    // its half turn. It is not added to shown and so has no pixel check of its own.
    auto* lid = testsupport::AddRenderer("Lid", GameMeshes::ChestLid(), engine::Material::Get("Test/Showcase"),
                                         {0, 0.8f, -0.45f}, glm::vec3(1), &shown[0]->GetTransform());
    lid->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(-70.0f), glm::vec3(1, 0, 0)));
    const Image image = Draw();
    Snapshot(image, std::string("meshes_") + (GetParam() ? "gles" : "gl"));
    // Takes the middle of each mesh's bounds from mesh space to the world and on to a pixel. That
    // pixel must be neither sky nor ground, with a wider tolerance of 40 for the ground. Something
    // standing in front of a mesh would be judged in its place, so the items are spread out.
    for (engine::MeshRenderer* r : shown) {
        const glm::vec3 middle = r->GetTransform().TransformPoint(r->mesh->BoundsCenter());
        const glm::vec3 s = camera->WorldToScreenPoint(middle, glm::vec2(window->DrawableSize()));
        const glm::ivec2 at(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_FALSE(Near(image, at, camera->backgroundColor, 8) || Near(image, at, ground, 40)) << r->mesh->Name();
    }
}

/// The far ranks' stand-in is flat: it must show, in the unit's own colour and size, whether the
/// unit faces the camera or runs away from it, and its legs must still move.
TEST_P(GameRender, DistantUnitsShowWhicheverWayTheyFaceAndStillRun) {
    const Mesh* distant = GameMeshes::Character();
    while (distant->Lod()) distant = distant->Lod();
    ASSERT_TRUE(distant->FacesCamera());
    EXPECT_LE(distant->TriangleCount(), 20u);

    auto* cameraObject = engine::SceneObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.55f, 0.78f, 0.96f, 1};
    // Narrow, so a unit past every switch still covers enough pixels to count.
    camera->fieldOfView = 6;
    // About 72.8 from the unit at the origin, the root of 20² + 70². Looking down 16 degrees fits
    // the slope of 20 over 70, so the unit sits in the middle of the narrow view. Position and
    // angle have to be changed together.
    camera->GetTransform().SetPosition({0, 20, -70});
    camera->GetTransform().SetRotation(glm::angleAxis(glm::radians(16.0f), glm::vec3(1, 0, 0)));
    const Color blue(0.2f, 0.5f, 1.0f);
    auto* unit = testsupport::AddRenderer("Unit", GameMeshes::Character(), engine::Material::Get("Test/Unit"),
                                          {0, 0, 0});
    unit->SetColor(BaseColor, blue);
    ASSERT_GT(glm::length(camera->GetTransform().Position()), distant == GameMeshes::Character() ? 0.0f : 60.0f);
    // The unit's own blue has a red of 51 and passes; the sky's red of 140 is over the limit of
    // 90, so the background is not counted.
    auto bluePixels = [](const Image& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const std::uint8_t* p = image.Pixel(x, y);
                n += (p[2] > 120 && p[0] < 90) ? 1 : 0;
            }
        return n;
    };
    unit->animation = {0.0f, 1.0f, &UnitPoses::Run};
    const Image away = Draw();
    const int awayCount = bluePixels(away);
    unit->GetTransform().SetLocalRotation(glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0)));
    const int facingCount = bluePixels(Draw());
    EXPECT_GT(awayCount, 200);
    // The two counts may differ by a tenth, rounded down: 250 pixels allow 25.
    EXPECT_NEAR(facingCount, awayCount, awayCount / 10);
    // A quarter of a stride later the legs stand elsewhere.
    unit->animation.phase = 1.5707964f;
    const Image later = Draw();
    int changed = 0;
    // Steps four bytes at a time, one pixel, and compares only the red channel.
    for (std::size_t i = 0; i < later.pixels.size(); i += 4) changed += later.pixels[i] != away.pixels[i] ? 1 : 0;
    EXPECT_GT(changed, 10);
    Snapshot(away, std::string("distant_unit_") + (GetParam() ? "gles" : "gl"));
}

// Bool() runs every GameRender test twice, with false for GL and true for GLES, the same choice
// that names the snapshots.
INSTANTIATE_TEST_SUITE_P(Contexts, GameRender, ::testing::Bool(), testsupport::ContextName);

} // namespace
