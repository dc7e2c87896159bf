#pragma once
// Level-like scenes for the renderer's tests and benchmark. BuildRenderDemo: a close look at a
// road with player and enemy crowds, a pair of gates with labels, the giant with its shield and
// the chest. BuildGameViewDemo: crowds on the road as the game's camera frames them.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/Build.h"
#include "content/GameMeshes.h"
#include "content/Palette.h"
#include "content/RoadDressing.h"
#include "content/RoadLayout.h"
#include "content/UnitPoses.h"
#include "engine/anim/PerlinNoise.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/WorldText.h"
#include "engine/resources/Resources.h"
#include "game/crowds/ColorSettings.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/CrowdSettings.h"
#include "game/level/EnvironmentSettings.h"
#include "game/level/LevelGenerationSettings.h"
#include "game/presentation/CameraSettings.h"
#include "support/RenderObjects.h"

namespace testsupport {

struct RenderDemo {
    engine::Camera* camera = nullptr;
    std::vector<engine::MeshRenderer*> units;
    std::vector<float> offsets;
    /// Units cast their round shadows.
    bool shadows = true;
};

/// Places `count` units in crowds of at most `perCrowd` along the road, the first at z = 0, the
/// others packed closer when there are many so that all stay in view.
inline void AddCrowds(RenderDemo& demo, int count, int perCrowd, engine::Material* first, engine::Material* others) {
    const int crowds = (count + perCrowd - 1) / perCrowd;
    const float spacing = crowds > 1 ? std::min(26.0f, 72.0f / static_cast<float>(crowds - 1)) : 0.0f;
    int placed = 0;
    for (int crowd = 0; placed < count; ++crowd) {
        const int n = std::min(perCrowd, count - placed);
        const glm::vec3 center(0, 0, static_cast<float>(crowd) * spacing);
        for (int i = 0; i < n; ++i) {
            // Sunflower spiral, as the crowds stand.
            const float f = static_cast<float>(i + 1) / static_cast<float>(n + 1);
            const float d = 0.5f * std::sqrt(static_cast<float>(n)) * std::sqrt(f);
            const float a = static_cast<float>(i + 1) * 10.166408f;
            const glm::vec3 p = center + glm::vec3(std::sin(a) * d, 0, std::cos(a) * d);
            auto* r = AddRenderer("Unit", Kestrun::Content::GameMeshes::Character(), crowd == 0 ? first : others, p);
            if (crowd != 0) r->GetTransform().SetLocalRotation(glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0)));
            r->animation.speed = crowd == 0 ? 1.0f : 0.0f;
            r->animation.pose = &Kestrun::Content::UnitPoses::Run;
            r->shadowRadius = demo.shadows ? 0.36f : 0.0f; // as the game's units cast
            demo.units.push_back(r);
            demo.offsets.push_back(static_cast<float>((i * 7919) % 1000) / 1000.0f);
        }
        placed += n;
    }
}

/// Builds the scene in the active engine; `units` characters in all.
inline RenderDemo BuildRenderDemo(int units = 40, int perCrowd = 200, bool shadows = true) {
    using namespace engine;
    namespace GameMeshes = Kestrun::Content::GameMeshes;
    static const int BaseColor = PropertyToId("_BaseColor");
    RenderDemo demo;
    demo.shadows = shadows;

    auto* cam = SceneObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 15, -15});
    cam->GetTransform().SetRotation(glm::angleAxis(glm::radians(38.0f), glm::vec3(1, 0, 0)));
    demo.camera = cam->AddComponent<Camera>();
    demo.camera->fieldOfView = 60;
    demo.camera->backgroundColor = {0.55f, 0.78f, 0.96f, 1};
    // The game keeps the sky in the fog colour, so the road's far end melts into it.
    RenderSettings::Active().fogColor = demo.camera->backgroundColor;

    auto* sun = SceneObject::Create("Sun");
    sun->GetTransform().SetRotation(glm::quat(glm::radians(glm::vec3(50, -30, 0))));
    sun->AddComponent<DirectionalLight>();

    Material* road = Material::Get("Demo/Road");
    road->SetColor(BaseColor, {0.86f, 0.87f, 0.92f});
    Material* side = Material::Get("Demo/Side");
    side->SetColor(BaseColor, {0.98f, 0.62f, 0.42f});
    Material* blue = Material::Get("Demo/Player");
    blue->SetColor(BaseColor, {0.2f, 0.5f, 1.0f});
    Material* red = Material::Get("Demo/Enemy");
    red->SetColor(BaseColor, {0.95f, 0.25f, 0.25f});
    Material* gate = Material::Get("Demo/Gate");
    gate->SetColor(BaseColor, {0.2f, 0.6f, 1.0f, 0.55f});
    Material* plain = Material::Get("Demo/Plain");
    Material* giant = Material::Get("Demo/Giant");
    giant->SetColor(BaseColor, {0.62f, 0.4f, 0.86f});

    AddRenderer("Road", Meshes::Box(), road, {0, -0.5f, 100}, {16, 1, 240});
    for (float x : {-8.25f, 8.25f}) AddRenderer("Rail", Meshes::Box(), side, {x, -0.3f, 100}, {0.5f, 1.0f, 240});

    AddCrowds(demo, units, perCrowd, blue, red);

    for (float x : {-4.0f, 4.0f}) {
        auto* panel = AddRenderer("Gate", GameMeshes::GatePanel(), gate, {x, 0, 14}, {1.05f, 1, 1});
        panel->transparent = true;
        if (x > 0) panel->SetColor(BaseColor, {1.0f, 0.3f, 0.35f, 0.55f});
        for (float px : {-3.4f, 3.4f})
            AddRenderer("Post", Meshes::Cylinder(), plain, {x + px * 1.05f, 1.8f, 14}, {0.35f, 3.6f, 0.35f});
        auto* label = AddLabel(x < 0 ? "+15" : "x4", {x, 2.0f, 13.8f}, 2.2f, false);
        label->outlineColor = {0.05f, 0.1f, 0.25f, 0.6f};
    }

    auto* count = AddLabel(std::to_string(std::min(units, perCrowd)), {0, 3.2f, 0}, 0.9f, true);
    count->backgroundColor = {0.2f, 0.5f, 1.0f, 0.95f};

    AddRenderer("Giant", GameMeshes::Giant(), giant, {0, 0, 60}, glm::vec3(1.6f))
        ->GetTransform()
        .SetLocalRotation(glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0)));
    AddRenderer("Shield", GameMeshes::Shield(), plain, {0, 2.6f, 57.6f}, glm::vec3(1.5f))
        ->GetTransform()
        .SetLocalRotation(glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0)));
    auto* hp = AddLabel("12", {0, 7.6f, 60}, 1.0f, true);
    hp->backgroundColor = {0.62f, 0.4f, 0.86f, 0.95f};

    auto* chest = AddRenderer("Chest", GameMeshes::Chest(), plain, {0, 0, 72}, glm::vec3(1.6f));
    chest->GetTransform().SetLocalRotation(glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0)));
    AddRenderer("Lid", GameMeshes::ChestLid(), plain, {0, 0.8f, -0.45f}, glm::vec3(1.0f), &chest->GetTransform());
    return demo;
}

/// `units` characters on the road as the game shows them, everything read from the shipped
/// settings: the camera where the camera settings put it over the player's crowd (high behind it,
/// looking down the road); crowds of at most the crowd settings' largest size in the game's
/// formation and sway, the player's running at the camera's target with its circle under it,
/// the others standing ahead facing it, spread evenly over the road up to where the view ends;
/// every crowd with its count label; the road in tiles with kerbs, markings and roadside; the
/// environment's fog colour as the sky. Past what fits on the road in view (some five crowds)
/// the crowds stand closer than the game would place them, and overlap.
inline RenderDemo BuildGameViewDemo(int units, bool shadows = true) {
    using namespace engine;
    namespace Content = Kestrun::Content;
    namespace Crowds = Kestrun::Scripts::Systems::Crowds;
    static const int BaseColor = PropertyToId("_BaseColor");
    const auto camera = Resources::Load<Kestrun::Scripts::Systems::Gameplay::CameraSettings>("Camera Settings");
    const auto crowd = Resources::Load<Crowds::CrowdSettings>("Crowd Settings");
    const auto environment = Resources::Load<Kestrun::Scripts::Systems::LevelGeneration::EnvironmentSettings>(
        "Environment Settings");
    const auto generation = Resources::Load<Kestrun::Scripts::Systems::LevelGeneration::LevelGenerationSettings>(
        "Level Generation Settings");
    const auto player = Resources::Load<Crowds::CrowdColorsSettings>("Crowds/Player Colors");
    const auto enemy = Resources::Load<Crowds::CrowdColorsSettings>("Crowds/Enemy Colors");
    RenderDemo demo;
    demo.shadows = shadows;

    auto* cam = SceneObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, camera->height, -camera->distance});
    cam->GetTransform().SetRotation(glm::angleAxis(glm::radians(camera->pitch), glm::vec3(1, 0, 0)));
    demo.camera = cam->AddComponent<Camera>();
    demo.camera->fieldOfView = camera->fieldOfView;
    demo.camera->backgroundColor = environment->FogColor();
    RenderSettings::Active().fogColor = environment->FogColor();
    RenderSettings::Active().environmentMaterial = environment->material;
    RenderSettings::Active().shadowDistance = camera->shadowDistance;

    auto* sun = SceneObject::Create("Directional Light");
    sun->GetTransform().SetRotation(Content::Build::Euler(50, -30, 0));
    sun->AddComponent<DirectionalLight>();

    // Where the upper edge of the view meets the road, ahead of the crowd.
    const float halfFov = glm::radians(camera->fieldOfView * 0.5f), pitch = glm::radians(camera->pitch);
    const float farthest = camera->height / std::tan(pitch - halfFov) - camera->distance;

    const float tile = generation->TileLength();
    for (float z = -Content::RoadLayout::RunUp; z < farthest + tile; z += tile) {
        auto* t = &Content::Build::Object("Tile", nullptr, {0, 0, z})->GetTransform();
        const float w = Content::RoadLayout::Width;
        Content::Build::Model("Road", t, Meshes::Box(), {0, -0.5f, tile * 0.5f}, {w, 1.0f, tile},
                              Content::Palette::Road);
        for (float side : {-1.0f, 1.0f})
            Content::Build::Model("Kerb", t, Meshes::Box(), {side * (w * 0.5f + 0.35f), 0.1f, tile * 0.5f},
                                  {0.7f, 0.5f, tile}, Content::Palette::RoadEdge);
        Content::RoadDressing::Dress(t, tile, w, 0.7f);
    }

    const int size = std::max(crowd->MaxUnitCount(), 1);
    const int crowds = (units + size - 1) / size;
    const float radius = crowd->Radius();
    const float crowdRadius = radius * std::sqrt(static_cast<float>(std::min(units, size)));
    // The others from a crowd's width ahead of the player's to where the view ends.
    const float first = 2.0f * crowdRadius + 2.0f, last = std::max(first, farthest - crowdRadius);
    const float spacing = crowds > 2 ? (last - first) / static_cast<float>(crowds - 2) : 0.0f;
    int placed = 0;
    for (int c = 0; placed < units; ++c) {
        const int n = std::min(size, units - placed);
        const bool mine = c == 0;
        const glm::vec3 center(0, 0, mine ? 0.0f : first + spacing * static_cast<float>(c - 1));
        const Crowds::CrowdColorsSettings& colors = mine ? *player : *enemy;
        for (int i = 0; i < n; ++i) {
            glm::vec3 p = center + Crowds::Crowd::FormationPoint(i, n, radius);
            p.x += (2.0f * PerlinNoise(p.x * crowd->NoiseScale(), p.z * crowd->NoiseScale()) - 1.0f) *
                   crowd->NoiseOffsetRadius();
            auto* r = AddRenderer("Unit", Content::GameMeshes::Character(), colors.Material(), p);
            r->SetColor(BaseColor, colors.Color());
            if (!mine) r->GetTransform().SetLocalRotation(glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0)));
            r->animation.speed = mine ? 1.0f : 0.0f;
            r->animation.pose = &Content::UnitPoses::Run;
            r->shadowRadius = shadows ? 0.36f : 0.0f; // as the game's units cast
            demo.units.push_back(r);
            demo.offsets.push_back(static_cast<float>((i * 7919) % 1000) / 1000.0f);
        }
        auto* count = AddLabel(std::to_string(n), center + glm::vec3(0, 4.2f, 0), 1.1f, true);
        count->backgroundColor = colors.UIColor();
        count->backgroundPadding = 0.3f;
        if (mine) {
            const float across = 2.0f * radius * std::sqrt(static_cast<float>(n)) + 3.0f;
            Content::Build::Model("Circle", nullptr, Meshes::Disc(), center + glm::vec3(0, 0.03f, 0), glm::vec3(across),
                                  colors.UIColor());
        }
        placed += n;
    }
    return demo;
}

/// Moves the running cycle of every unit to time `t` (seconds).
inline void AnimateRenderDemo(RenderDemo& demo, float t) {
    for (std::size_t i = 0; i < demo.units.size(); ++i)
        demo.units[i]->animation.phase = (t * 1.6f + demo.offsets[i]) * 6.2831853f;
}

} // namespace testsupport
