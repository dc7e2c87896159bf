#include "content/EndScreenTidy.h"
#include "content/Build.h"
#include "content/CrowdAssembly.h"
#include "content/GameScene.h"
#include "content/Palette.h"
#include "content/Program.h"
#include "content/GameScreens.h"
#include "content/Templates.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Meshes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"
#include "game/level/CameraColorSetter.h"
#include "game/level/LevelGenerator.h"
#include "game/presentation/CameraFollow.h"
#include "game/presentation/DragInput.h"
#include "game/presentation/UIGameplayManager.h"
#include "game/presentation/ScreenShakeBehaviour.h"

namespace Kestrun::Content {
using namespace Scripts::Systems;
using engine::SceneObject;

namespace {
GameScene current;

void Scenery() {
    SceneObject* scenery = Build::Object("Scenery", nullptr);
    // Road behind the start, so the camera never looks into nothing.
    Build::Model("Run-up", &scenery->GetTransform(), engine::Meshes::Box(), {0, -0.5f, -30.0f}, {17.0f, 1.0f, 60.0f},
                 Palette::Road);
}

SceneObject* CanvasRoot() {
    SceneObject* root = Build::Object("Canvas", nullptr);
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::RectTransform>();
    current.canvas = root;
    return root;
}
} // namespace

const GameScene& GameScene::Current() { return current; }

void RegisterGameScene() {
    RegisterCrowdTemplates();
    RegisterTileTemplates();
    engine::SceneManager::Register(Program::GameScene, [] {
        current = {};
        const auto& environment = Gameplay::GameData::GameSettings().EnvironmentSettings();
        engine::RenderSettings::Active().environmentMaterial = environment.material;
        engine::RenderSettings::Active().fogColor = environment.fogColor;

        SceneObject* light = Build::Object("Directional Light", nullptr, {0, 20, 0});
        light->GetTransform().SetLocalRotation(Build::Euler(50, -30, 0));
        light->AddComponent<engine::DirectionalLight>();
        Scenery();

        SceneObject* gameObject = Build::Object("Game Controller", nullptr);
        gameObject->SetTag("GameController");
        auto* game = gameObject->AddComponent<Gameplay::GameController>();
        Scripts::UI::Gameplay::DragInput* drag = nullptr;
        current.ui = BuildGameScreens(*CanvasRoot(), game, drag);
        gameObject->AddComponent<EndScreenTidy>()->ui = current.ui;

        SceneObject* player = Build::Object("Player Crowd", nullptr, {0, 0, 0});
        auto* crowd = AssembleCrowd(*player, engine::Resources::Load<Crowds::CrowdColorsSettings>("Crowds/Player Colors"),
                                    {4.0f, 10.0f}, "Player");
        auto* controller = player->AddComponent<Crowds::UserCrowdController>();
        controller->crowd = crowd;
        controller->input = drag;

        SceneObject* rig = Build::Object("Camera Rig", nullptr, {0, 19.0f, -17.0f});
        auto* follow = rig->AddComponent<Gameplay::CameraFollow>();
        follow->target = player;
        SceneObject* cameraObject = Build::Object("Main Camera", &rig->GetTransform());
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform().SetLocalRotation(Build::Euler(45, 0, 0));
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->fieldOfView = 55;
        cameraObject->AddComponent<ScreenShake::ScreenShakeBehaviour>();
        cameraObject->AddComponent<LevelGeneration::CameraColorSetter>()->camera = camera;

        SceneObject* generatorObject = Build::Object("Level Generator", nullptr);
        auto* generator = generatorObject->AddComponent<LevelGeneration::LevelGenerator>();
        using LevelGeneration::TileType;
        generator->tileTemplates.templates = {
            {TileType::Start, engine::Template::Find(Templates::StartTile)},
            {TileType::Finish, engine::Template::Find(Templates::FinishTile)},
            {TileType::Wall, engine::Template::Find(Templates::WallTile)},
            {TileType::Crowd, engine::Template::Find(Templates::CrowdTile)},
        };

        game->userCrowdController = controller;
        game->levelGenerator = generator;
        game->cameraFollow = follow;

        current.gameController = game;
        current.playerCrowd = controller;
        current.levelGenerator = generator;
        current.dragInput = drag;
        current.camera = camera;
    });
}

} // namespace Kestrun::Content
