#include "content/GameMeshes.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshLibrary.h"

namespace Kestrun::Content::GameMeshes {
namespace {
using engine::Color;
using engine::LimbKind;
using engine::Mesh;
using engine::MeshBuilder;

constexpr const char* CharacterFarName = "Kestrun/Character Far";
constexpr const char* CharacterDistantName = "Kestrun/Character Distant";

/// The unit in the far ranks, a couple of dozen pixels tall: a flat cut-out of the same figure
/// that the renderer turns to the camera, legs and arms still swinging, in a fifth of the facets
/// (on software GL each costs about as much as the pixels such a unit covers). Parts that overlap
/// sit a hair apart in depth, the nearer in front.
std::unique_ptr<Mesh> BuildCharacterDistant() {
    MeshBuilder b;
    // The outline is the far figure's, seen from the front.
    auto quad = [&b](float x0, float x1, float y0, float topX0, float topX1, float y1, float z) {
        const auto p0 = b.AddVertex({x0, y0, z}), p1 = b.AddVertex({x1, y0, z});
        const auto p2 = b.AddVertex({topX1, y1, z}), p3 = b.AddVertex({topX0, y1, z});
        b.AddQuad(p0, p1, p2, p3);
    };
    b.SetColor({0.78f, 0.78f, 0.8f});
    for (int side = -1; side <= 1; side += 2) {
        const float x = 0.11f * static_cast<float>(side);
        b.SetLimb(LimbKind::Leg, static_cast<float>(side), 0.6f, 0);
        quad(x - 0.075f, x + 0.075f, 0, x - 0.09f, x + 0.09f, 0.62f, -0.02f);
    }
    b.ClearLimb();
    b.SetColor(Color::White());
    quad(-0.19f, 0.19f, 0.55f, -0.2375f, 0.2375f, 1.02f, 0);
    b.SetColor({0.92f, 0.92f, 0.94f});
    for (int side = -1; side <= 1; side += 2) {
        const float x = 0.31f * static_cast<float>(side);
        b.SetLimb(LimbKind::Arm, static_cast<float>(-side), 0.96f, 0);
        quad(x - 0.055f, x + 0.055f, 0.55f, x - 0.069f, x + 0.069f, 0.99f, 0.02f);
    }
    b.ClearLimb();
    b.SetColor(Color::White());
    // The head, a hexagon fanned from one corner.
    std::uint16_t head[6];
    for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(90.0f + 60.0f * static_cast<float>(i));
        head[i] = b.AddVertex({0.23f * std::cos(a), 1.25f + 0.23f * std::sin(a), 0.02f});
    }
    for (int i = 1; i + 1 < 6; ++i) b.AddTriangle(head[0], head[i], head[i + 1]);
    // Leant back about the feet, so from the camera's height it is as tall as the solid figure
    // and its face catches the light from above as their tops and backs do.
    b.Transform(0, glm::rotate(glm::mat4(1.0f), glm::radians(-10.0f), glm::vec3(1, 0, 0)));
    auto mesh = b.Build("Character Distant");
    mesh->SetFacesCamera(true);
    return mesh;
}

/// A limb's sides but the one turned to the body's middle, a sliver in a gap from afar.
std::uint8_t OuterSides(int side) {
    return static_cast<std::uint8_t>(MeshBuilder::AllSides &
                                     ~(side < 0 ? MeshBuilder::SidePlusX : MeshBuilder::SideMinusX));
}

/// The unit as seen from afar: the same figure and limb tags with the hidden and tiny faces cut.
std::unique_ptr<Mesh> BuildCharacterFar() {
    MeshBuilder b;
    b.SetColor({0.78f, 0.78f, 0.8f});
    for (int side = -1; side <= 1; side += 2) {
        b.SetLimb(LimbKind::Leg, static_cast<float>(side), 0.6f, 0);
        b.TaperedBox({0.11f * static_cast<float>(side), 0, 0}, {0.15f, 0, 0.18f}, 0.62f, 1.2f, 1.1f, false, false,
                     OuterSides(side));
    }
    b.ClearLimb();
    b.SetColor(Color::White());
    b.TaperedBox({0, 0.55f, 0}, {0.38f, 0, 0.32f}, 0.47f, 1.25f, 1.2f, true, false);
    b.SetColor({0.92f, 0.92f, 0.94f});
    for (int side = -1; side <= 1; side += 2) {
        b.SetLimb(LimbKind::Arm, static_cast<float>(-side), 0.96f, 0);
        b.TaperedBox({0.31f * static_cast<float>(side), 0.55f, 0}, {0.11f, 0, 0.12f}, 0.44f, 1.25f, 1.2f, false, false,
                     OuterSides(side));
    }
    b.ClearLimb();
    b.SetColor(Color::White());
    b.Sphere({0, 1.25f, 0}, 0.23f, 5, 2);
    auto mesh = b.Build("Character Far");
    // Where a unit is under about two dozen pixels tall its picture looks the same, in two triangles.
    mesh->SetImpostorDistance(56.0f);
    // Only where a figure is a few pixels tall: from the game's high camera the flat cut-out reads
    // taller and wider than the solid figure, which shows as a difference on the crowds ahead.
    mesh->SetLod(engine::MeshLibrary::Find(CharacterDistantName), 120.0f);
    return mesh;
}

std::unique_ptr<Mesh> BuildCharacter() {
    MeshBuilder b;
    // Legs: left swings forward when the right one swings back; the joint is the hip.
    b.SetColor({0.78f, 0.78f, 0.8f});
    for (int side = -1; side <= 1; side += 2) {
        b.SetLimb(LimbKind::Leg, static_cast<float>(side), 0.6f, 0);
        // No soles: from the camera's height they are never seen.
        b.TaperedBox({0.11f * static_cast<float>(side), 0, 0}, {0.14f, 0, 0.17f}, 0.62f, 1.2f, 1.1f, false, false);
    }
    b.ClearLimb();
    b.SetColor(Color::White());
    b.Cylinder({0, 0.55f, 0}, 0.2f, 0.25f, 0.47f, 6, false, true); // the legs hide its underside
    // Arms swing against the leg of their side.
    b.SetColor({0.92f, 0.92f, 0.94f});
    for (int side = -1; side <= 1; side += 2) {
        b.SetLimb(LimbKind::Arm, static_cast<float>(-side), 0.96f, 0);
        b.TaperedBox({0.31f * static_cast<float>(side), 0.55f, 0}, {0.1f, 0, 0.11f}, 0.44f, 1.25f, 1.2f);
    }
    b.ClearLimb();
    b.SetColor(Color::White());
    b.Icosphere({0, 1.25f, 0}, 0.22f);
    auto mesh = b.Build("Character");
    // From about 30 units on, a unit is a few dozen pixels tall.
    mesh->SetLod(engine::MeshLibrary::Find(CharacterFarName), 30.0f);
    return mesh;
}

std::unique_ptr<Mesh> BuildGatePanel() {
    MeshBuilder b;
    b.RoundedPanel({0, 1.8f, 0}, 6.5f, 3.2f, 0.12f, 0.45f, 4);
    return b.Build("Gate Panel");
}

std::unique_ptr<Mesh> BuildChest() {
    MeshBuilder b;
    const Color wood(0.55f, 0.3f, 0.14f), dark(0.38f, 0.2f, 0.09f), gold(1.0f, 0.78f, 0.2f);
    b.SetColor(wood);
    b.Box({0, 0.4f, 0}, {1.4f, 0.8f, 0.9f});
    b.SetColor(dark);
    b.Box({0, 0.04f, 0}, {1.46f, 0.08f, 0.96f});
    b.SetColor(gold);
    for (float x : {-0.45f, 0.45f}) b.Box({x, 0.4f, 0}, {0.12f, 0.82f, 0.94f});
    b.Box({0, 0.62f, 0.46f}, {0.2f, 0.24f, 0.06f});
    // The hoard under the lid, heaped to the middle, shown once the lid swings back.
    const Color coin(1.0f, 0.84f, 0.25f), shine(1.0f, 0.93f, 0.55f);
    const glm::vec3 heap[] = {
        {0, 0.8f, 0}, {-0.34f, 0.8f, 0.05f}, {0.34f, 0.8f, -0.04f}, {0.1f, 0.86f, 0.1f}, {-0.12f, 0.88f, -0.1f}};
    for (std::size_t i = 0; i < std::size(heap); ++i) {
        b.SetColor(i % 2 ? shine : coin);
        const std::size_t mark = b.Mark();
        b.Icosphere({0, 0, 0}, 1.0f);
        const float r = i == 0 ? 0.36f : 0.22f;
        b.Transform(mark, glm::scale(glm::translate(glm::mat4(1.0f), heap[i]), {r, r * 0.45f, r * 0.9f}));
    }
    return b.Build("Chest");
}

std::unique_ptr<Mesh> BuildChestLid() {
    MeshBuilder b;
    const Color wood(0.6f, 0.34f, 0.16f), gold(1.0f, 0.78f, 0.2f);
    b.SetColor(wood);
    b.TaperedBox({0, 0, 0.45f}, {1.4f, 0, 0.9f}, 0.34f, 1.0f, 0.62f);
    b.SetColor(gold);
    for (float x : {-0.45f, 0.45f}) b.TaperedBox({x, -0.01f, 0.45f}, {0.12f, 0, 0.94f}, 0.37f, 1.0f, 0.62f);
    b.Box({0, 0.02f, 0.92f}, {0.2f, 0.2f, 0.06f});
    return b.Build("Chest Lid");
}

std::unique_ptr<Mesh> BuildGiant() {
    MeshBuilder b;
    const Color skin = Color::White(), shade(0.8f, 0.8f, 0.82f), belt(0.25f, 0.22f, 0.22f), horn(0.95f, 0.92f, 0.85f);
    b.SetColor(shade);
    for (int side = -1; side <= 1; side += 2) {
        b.SetLimb(LimbKind::Leg, static_cast<float>(side), 1.3f, 0);
        b.TaperedBox({0.36f * static_cast<float>(side), 0, 0}, {0.42f, 0, 0.5f}, 1.35f, 1.15f, 1.0f);
    }
    b.ClearLimb();
    b.SetColor(belt);
    b.Cylinder({0, 1.2f, 0}, 0.68f, 0.7f, 0.3f, 8);
    b.SetColor(skin);
    b.Cylinder({0, 1.5f, 0}, 0.7f, 0.95f, 1.2f, 8);
    b.SetColor(shade);
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        b.SetLimb(LimbKind::Arm, -s, 2.55f, 0);
        b.TaperedBox({1.05f * s, 1.35f, 0}, {0.36f, 0, 0.4f}, 1.3f, 1.25f, 1.15f);
        b.Icosphere({1.05f * s, 1.3f, 0}, 0.3f);
    }
    b.ClearLimb();
    b.SetColor(skin);
    b.Sphere({0, 3.05f, 0.05f}, 0.48f, 8, 5);
    b.SetColor(horn);
    for (int side = -1; side <= 1; side += 2) {
        const std::size_t mark = b.Mark();
        b.Cylinder({0, 0, 0}, 0.12f, 0, 0.45f, 5, true, false);
        glm::mat4 m = glm::translate(glm::mat4(1.0f), {0.3f * static_cast<float>(side), 3.35f, 0.05f});
        m = glm::rotate(m, -0.5f * static_cast<float>(side), {0, 0, 1});
        b.Transform(mark, m);
    }
    return b.Build("Giant");
}

std::unique_ptr<Mesh> BuildShield() {
    MeshBuilder b;
    const Color rim(0.5f, 0.52f, 0.56f), plate(0.72f, 0.74f, 0.78f), boss(1.0f, 0.8f, 0.25f);
    b.SetColor(rim);
    b.RoundedPanel({0, 0, 0}, 2.2f, 2.6f, 0.16f, 0.6f, 3);
    b.SetColor(plate);
    b.RoundedPanel({0, 0, 0.06f}, 1.9f, 2.3f, 0.12f, 0.48f, 3);
    b.SetColor(boss);
    b.Sphere({0, 0, 0.12f}, 0.3f, 8, 4);
    return b.Build("Shield");
}

std::unique_ptr<Mesh> BuildCoin() {
    MeshBuilder b;
    b.SetColor(Color::White());
    b.Cylinder({0, -0.07f, 0}, 0.5f, 0.5f, 0.14f, 8);
    b.SetColor({0.8f, 0.8f, 0.8f});
    b.Cylinder({0, 0.07f, 0}, 0.3f, 0.3f, 0.02f, 8, false, true);
    return b.Build("Coin");
}

engine::Mesh* Find(const char* name) {
    Register();
    return engine::MeshLibrary::Find(name);
}

} // namespace

void Register() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::MeshLibrary::Register(CharacterDistantName, BuildCharacterDistant);
    engine::MeshLibrary::Register(CharacterFarName, BuildCharacterFar);
    engine::MeshLibrary::Register(CharacterName, BuildCharacter);
    engine::MeshLibrary::Register(GatePanelName, BuildGatePanel);
    engine::MeshLibrary::Register(ChestName, BuildChest);
    engine::MeshLibrary::Register(ChestLidName, BuildChestLid);
    engine::MeshLibrary::Register(GiantName, BuildGiant);
    engine::MeshLibrary::Register(ShieldName, BuildShield);
    engine::MeshLibrary::Register(CoinName, BuildCoin);
}

engine::Mesh* Character() { return Find(CharacterName); }
engine::Mesh* GatePanel() { return Find(GatePanelName); }
engine::Mesh* Chest() { return Find(ChestName); }
engine::Mesh* ChestLid() { return Find(ChestLidName); }
engine::Mesh* Giant() { return Find(GiantName); }
engine::Mesh* Shield() { return Find(ShieldName); }
engine::Mesh* Coin() { return Find(CoinName); }

} // namespace Kestrun::Content::GameMeshes
