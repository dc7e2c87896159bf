#pragma once
// A small level-like scene for the renderer's tests and benchmark: road, player and enemy crowds,
// a pair of gates with labels, the giant with its shield and the chest.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/GameMeshes.h"
#include "content/UnitPoses.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/WorldText.h"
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

/// Moves the running cycle of every unit to time `t` (seconds).
inline void AnimateRenderDemo(RenderDemo& demo, float t) {
    for (std::size_t i = 0; i < demo.units.size(); ++i)
        demo.units[i]->animation.phase = (t * 1.6f + demo.offsets[i]) * 6.2831853f;
}

} // namespace testsupport
