#include <vector>

#include "content/Build.h"
#include "content/ChestOpener.h"
#include "content/CrowdAssembly.h"
#include "content/GameAudio.h"
#include "content/GameMeshes.h"
#include "content/GateLook.h"
#include "content/GiantRig.h"
#include "content/Palette.h"
#include "content/RoadDressing.h"
#include "content/RoadLayout.h"
#include "content/Templates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/WorldText.h"
#include "engine/resources/Resources.h"
#include "game/crowds/Giant.h"
#include "game/crowds/Shattered.h"
#include "game/crowds/Shield.h"
#include "game/flow/GameData.h"
#include "game/level/Chest.h"
#include "game/level/LevelGenerationSettings.h"
#include "game/level/TileHolder.h"
#include "game/level/TileHolderCrowd.h"
#include "game/level/TileHolderFinish.h"
#include "game/level/TileHolderWall.h"
#include "game/level/WallHolder.h"
#include "game/presentation/UICrowdCountDisplay.h"

namespace Kestrun::Content {
using namespace Scripts::Systems::Crowds;
using namespace Scripts::Systems::LevelGeneration;
using engine::SceneObject;
using engine::Transform;

namespace {
constexpr float kRoadWidth = RoadLayout::Width;
// One gate of a pair covers half the road, less a post's width, so together they leave no
// gap a crowd could slip through (the smallest crowd's volume is wider than the seam).
constexpr float kGateWidth = kRoadWidth * 0.5f - 0.9f;
constexpr float kGateX = kGateWidth * 0.5f + 0.1f;

// Where things stand along a tile, as fractions of its length.
constexpr float kMiddle = 0.5f;
constexpr float kGiantAt = 0.4f;
constexpr float kFinishLineAt = 0.7f;
constexpr float kChestAt = 0.85f;

float TileLength() {
    return Scripts::Systems::Gameplay::GameData::GameSettings().LevelGenerationSettings().TileLength();
}

// The road under a tile: a solid slab (debris lands on it) with low kerbs along both sides.
void Road(Transform* tile) {
    const float length = TileLength();
    auto* slab = Build::Model("Road", tile, engine::Meshes::Box(), {0, -0.5f, length * 0.5f},
                              {kRoadWidth, 1.0f, length}, Palette::Road);
    slab->Owner().AddComponent<engine::BoxCollider>();
    for (float side : {-1.0f, 1.0f})
        Build::Model(side < 0 ? "Left Kerb" : "Right Kerb", tile, engine::Meshes::Box(),
                     {side * (kRoadWidth * 0.5f + 0.35f), 0.1f, length * 0.5f}, {0.7f, 0.5f, length},
                     Palette::RoadEdge);
    RoadDressing::Dress(tile, length, kRoadWidth, 0.7f);
}

// A trigger across the whole road on `object`, between `fromZ` and `toZ` in the object's own
// space: whatever stands in the middle of the road is met wherever the crowd runs in its band.
void Barrier(SceneObject& object, float fromZ, float toZ) {
    auto* barrier = object.AddComponent<engine::BoxCollider>();
    barrier->SetIsTrigger(true);
    barrier->SetCenter({0, 1.5f, (fromZ + toZ) * 0.5f});
    barrier->SetSize({kRoadWidth, 3.0f, toZ - fromZ});
}

SceneObject* Tile(const std::string& name, Transform* parent) { return Build::Object(name, parent); }

WallHolder* Gate(const std::string& name, Transform* tile, float x) {
    SceneObject* gate = Build::Object(name, tile, {x, 0, TileLength() * kMiddle});
    auto* holder = gate->AddComponent<WallHolder>();
    auto* trigger = gate->AddComponent<engine::BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetCenter({0, 1.6f, 0});
    trigger->SetSize({kGateWidth, 3.2f, 0.6f});
    // The panel mesh is 6.5 wide; it fills the gate between its posts.
    auto* panel = Build::Model("Panel", &gate->GetTransform(), GameMeshes::GatePanel(), {0, 0, 0},
                               {(kGateWidth - 0.45f) / 6.5f, 1, 1}, Palette::Addition);
    panel->transparent = true;
    for (float side : {-1.0f, 1.0f})
        Build::Model("Post", &gate->GetTransform(), engine::Meshes::Box(),
                     {side * (kGateWidth * 0.5f - 0.05f), 1.8f, 0}, {0.35f, 3.6f, 0.35f}, Palette::GatePost);
    holder->text = Build::Label("Label", &gate->GetTransform(), {0, 1.9f, -0.2f}, 2.2f, Palette::Label);
    holder->text->faceCamera = false;
    auto* look = gate->AddComponent<GateLook>();
    look->gate = holder;
    look->panel = panel;
    GameAudio::WireGate(*holder);
    return holder;
}

SceneObject* Pieces(const std::string& name, Transform* parent, int count, glm::vec3 extent, const engine::Color& color,
                    float lifeTime) {
    SceneObject* root = Build::Object(name, parent);
    auto* shattered = root->AddComponent<Shattered>();
    shattered->lifeTime = lifeTime;
    shattered->forceRage = {3.0f, 9.0f};
    for (int i = 0; i < count; ++i) {
        const float fx = (static_cast<float>(i % 3) - 1.0f) / 3.0f;
        const float fy = (static_cast<float>((i / 3) % 3) - 1.0f) / 3.0f;
        auto* piece = Build::Model("Piece", &root->GetTransform(), engine::Meshes::Box(),
                                   {fx * extent.x, fy * extent.y + extent.y * 0.5f, 0},
                                   {extent.x / 3.2f, extent.y / 3.2f, extent.z}, color);
        auto* body = piece->Owner().AddComponent<engine::RigidBody>();
        piece->Owner().AddComponent<engine::BoxCollider>();
        shattered->brokenPieces.push_back(body);
    }
    return root;
}
} // namespace

void RegisterTileTemplates() {
    engine::Template::Register(Templates::StartTile, "Start Tile", [](Transform* parent) {
        SceneObject* tile = Tile("Start Tile", parent);
        tile->AddComponent<TileHolder>();
        Road(&tile->GetTransform());
        return tile;
    });

    engine::Template::Register(Templates::WallTile, "Wall Tile", [](Transform* parent) {
        SceneObject* tile = Tile("Wall Tile", parent);
        auto* holder = tile->AddComponent<TileHolderWall>();
        Road(&tile->GetTransform());
        WallHolder* left = Gate("Left Gate", &tile->GetTransform(), -kGateX);
        WallHolder* right = Gate("Right Gate", &tile->GetTransform(), kGateX);
        holder->wallHolders = {left, right};
        // The crowd takes one gate of the pair.
        left->onActivated.Add([right] { right->Deactivate(); });
        right->onActivated.Add([left] { left->Deactivate(); });
        return tile;
    });

    engine::Template::Register(Templates::CrowdTile, "Crowd Tile", [](Transform* parent) {
        SceneObject* tile = Tile("Crowd Tile", parent);
        auto* holder = tile->AddComponent<TileHolderCrowd>();
        Road(&tile->GetTransform());
        SceneObject* enemy = Build::Object("Enemy Crowd", &tile->GetTransform(), {0, 0, TileLength() * kMiddle});
        holder->crowd = AssembleCrowd(*enemy, engine::Resources::Load<CrowdColorsSettings>("Crowds/Enemy Colors"),
                                      {0, 0}, "Enemy");
        // A crowd running in the middle meets the enemy's own volume first (it reaches at least a
        // unit ahead); one holding an edge meets this barrier half a unit short of the enemy.
        Barrier(*enemy, -0.5f, 0.5f);
        return tile;
    });

    engine::Template::Register(Templates::ShatteredShield, "Shattered Shield", [](Transform* parent) {
        return Pieces("Shattered Shield", parent, 9, {2.2f, 2.6f, 0.25f}, Palette::Shield, 3.0f);
    });
    engine::Template::Register(Templates::ShatteredGiant, "Shattered Giant", [](Transform* parent) {
        return Pieces("Shattered Giant", parent, 9, {2.4f, 5.0f, 1.2f}, Palette::Giant, 3.0f);
    });

    engine::Template::Register(Templates::FinishTile, "Finish Tile", [](Transform* parent) {
        SceneObject* tile = Tile("Finish Tile", parent);
        auto* holder = tile->AddComponent<TileHolderFinish>();
        Transform* t = &tile->GetTransform();
        Road(t);

        // The giant faces the oncoming crowd.
        const float length = TileLength();
        SceneObject* g = Build::Object("Giant", t, {0, 0, length * kGiantAt});
        g->GetTransform().SetLocalRotation(Build::Euler(0, 180, 0));
        g->SetTag("Enemy");
        auto* giant = g->AddComponent<Giant>();
        giant->colorSettings = engine::Resources::Load<CrowdColorsSettings>("Crowds/Giant Colors");
        giant->anim = g->AddComponent<engine::Animator>();
        auto* body = g->AddComponent<engine::RigidBody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        // The giant's one trigger spans the road, so no crowd reaches the finish without meeting
        // it. Its front (the giant faces the crowd, so that is its +z) is about where a ball of
        // 2.8 round the giant's chest met a crowd in the middle of the road. A beaten giant's
        // crowd stands inside it already, so running on starts nothing.
        Barrier(*g, -1.45f, 2.55f);
        auto* model = Build::Model("Model", &g->GetTransform(), GameMeshes::Giant(), {0, 0, 0}, {2, 2, 2},
                                   giant->colorSettings->color, giant->colorSettings->material);
        model->shadowRadius = 0.9f;
        model->Owner().AddComponent<engine::Animator>();
        auto* rig = model->Owner().AddComponent<GiantRig>();
        rig->animator = giant->anim;
        rig->renderer = model;
        SceneObject* shieldObject = Build::Object("Shield", &g->GetTransform(), {0, 2.4f, 1.9f});
        shieldObject->GetTransform().SetLocalScale(1.3f);
        Build::Model("Plate", &shieldObject->GetTransform(), GameMeshes::Shield(), {0, 0, 0}, {1, 1, 1},
                     engine::Color::White());
        auto* shield = shieldObject->AddComponent<Shield>();
        shield->shatteredTemplate = engine::Template::Find(Templates::ShatteredShield);
        giant->shield = shield;
        giant->spawnOnDeath = engine::Template::Find(Templates::ShatteredGiant);
        giant->unitDeathFx = Build::Burst("Death Fx", &g->GetTransform(), 40, 0.45f, engine::Color::White(), 9.0f,
                                          1.2f);
        giant->unitDeathFx->GetTransform().SetLocalPosition({0, 3, 0});
        giant->impactFX = Build::Burst("Impact Fx", t, 8, 0.3f, Palette::Spark, 5.0f, 0.5f);
        {
            // Blows land faster than the sparks die (up to 12 bursts live seen over 30 levels).
            auto d = giant->impactFX->GetDefinition();
            d.maxParticles = 256;
            giant->impactFX->SetDefinition(d);
        }

        SceneObject* label = Build::Object("Hit Points", &g->GetTransform());
        auto* power = label->AddComponent<Scripts::UI::UICrowdCountDisplay>();
        power->crowd = giant;
        power->offset = {0, 7.4f, 0};
        power->text = Build::FacingText(*label);
        power->text->size = 1.6f;
        power->back = power->text;

        // The finish line: a chequered strip with its trigger.
        SceneObject* line = Build::Object("Finish Line", t, {0, 0, length * kFinishLineAt});
        line->SetTag("Finish");
        auto* finish = line->AddComponent<engine::BoxCollider>();
        finish->SetIsTrigger(true);
        finish->SetCenter({0, 1.5f, 0});
        finish->SetSize({kRoadWidth, 3.0f, 1.0f});
        for (int i = 0; i < 12; ++i)
            for (int row = 0; row < 2; ++row)
                Build::Model("Check", &line->GetTransform(), engine::Meshes::Box(),
                             {-kRoadWidth * 0.5f + (static_cast<float>(i) + 0.5f) * kRoadWidth / 12.0f, 0.02f,
                              (static_cast<float>(row) - 0.5f) * 1.4f},
                             {kRoadWidth / 12.0f, 0.04f, 1.4f},
                             (i + row) % 2 ? Palette::FinishDark : Palette::FinishLight);

        SceneObject* chestObject = Build::Object("Chest", t, {0, 0, length * kChestAt});
        chestObject->GetTransform().SetLocalScale(1.8f);
        chestObject->GetTransform().SetLocalRotation(Build::Euler(0, 180, 0));
        auto* chest = chestObject->AddComponent<Chest>();
        chest->anim = chestObject->AddComponent<engine::Animator>();
        Build::Model("Body", &chestObject->GetTransform(), GameMeshes::Chest(), {0, 0, 0}, {1, 1, 1},
                     engine::Color::White())
            ->shadowRadius = 1.0f;
        auto* lid = Build::Model("Lid", &chestObject->GetTransform(), GameMeshes::ChestLid(), {0, 0.8f, -0.45f},
                                 {1, 1, 1}, engine::Color::White());
        auto* opener = chestObject->AddComponent<ChestOpener>();
        opener->lid = &lid->GetTransform();
        auto* coins = Build::Burst("Coins", &chestObject->GetTransform(), 30, 0.3f, Palette::Spark, 7.0f, 1.5f);
        coins->GetTransform().SetLocalPosition({0, 1.2f, 0});
        coins->mesh = GameMeshes::Coin();
        auto coinFlight = coins->GetDefinition();
        coinFlight.lifetime = 1.3f; // up, over and down onto the road
        coinFlight.spreadAngle = 50.0f;
        coins->SetDefinition(coinFlight);
        coins->GetTransform().SetLocalRotation(Build::Euler(-90, 0, 0)); // thrown upward
        opener->burst = coins;

        holder->giant = giant;
        holder->chest = chest;
        GameAudio::WireFinish(*giant, *chest);
        return tile;
    });
}

} // namespace Kestrun::Content
