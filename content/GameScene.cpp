/*
 * Registers the builder for the playable scene and keeps a record of the scene's main objects. The
 * builder creates the light, the road behind the start, the controller and its screens, the
 * player's crowd, the audio, the camera rig and the level generator, and hands each part the
 * pointers it works with. Order matters: the screens produce the drag input that the crowd
 * controller reads, and the game controller gets its last links only once their targets exist. The
 * record is cleared when a build starts and is read through GameScene::Current().
 */
#include "content/GameScene.h"
#include "content/Build.h"
#include "content/CrowdAssembly.h"
#include "content/EndScreenTidy.h"
#include "content/GameAudio.h"
#include "content/GameScreens.h"
#include "content/Palette.h"
#include "content/Program.h"
#include "content/RoadDressing.h"
#include "content/RoadLayout.h"
#include "content/Templates.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/debug/DebugConsole.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "framework/services/CurrencyManager.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"
#include "game/flow/MenuState.h"
#include "game/level/CameraColorSetter.h"
#include "game/level/LevelGenerator.h"
#include "game/presentation/CameraFollow.h"
#include "game/presentation/CameraRig.h"
#include "game/presentation/CameraSettings.h"
#include "game/presentation/CrowdCircle.h"
#include "game/presentation/DragInput.h"
#include "game/presentation/ScreenShakeBehaviour.h"
#include "game/presentation/UIGameplayManager.h"

namespace Kestrun::Content {
using namespace Scripts::Systems;
using engine::SceneObject;

namespace {
// Plain pointers into the scene built last; nothing here deletes what they point to.
GameScene current;

// The road box is centred half its length behind the origin and half its height below it, so it
// runs from z = -RunUp to z = 0 with its top at y = 0, where the player's crowd starts.
void Scenery() {
    SceneObject* scenery = Build::Object("Scenery", nullptr);
    // Road behind the start, so the camera never looks into nothing.
    Build::Model("Run-up", &scenery->GetTransform(), engine::Meshes::Box(), {0, -0.5f, -RoadLayout::RunUp * 0.5f},
                 {RoadLayout::Width, 1.0f, RoadLayout::RunUp}, Palette::Road);
    // This parent sits at the far end of the run-up, so dressing of length RunUp laid towards +Z
    // stops at the start.
    SceneObject* runUpSides = Build::Object("Run-up Dressing", &scenery->GetTransform(), {0, 0, -RoadLayout::RunUp});
    RoadDressing::Dress(&runUpSides->GetTransform(), RoadLayout::RunUp, RoadLayout::Width, 0.0f); // it has no kerbs
}

// Stores the canvas in the record at once, since the audio set-up further down takes it from
// there.
SceneObject* CanvasRoot() {
    SceneObject* root = Build::Object("Canvas", nullptr);
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::RectTransform>();
    current.canvas = root;
    return root;
}
} // namespace

// The reference stays the same across reloads while the pointers behind it change, so read them
// afresh after a load. Before the first build they are all null.
const GameScene& GameScene::Current() { return current; }

// The tile templates have to be registered before the builder runs, because it looks them up by
// name with Template::Find. Registering builds no scene objects itself; that work is in the
// function handed to the SceneManager.
void RegisterGameScene() {
    RegisterCrowdTemplates();
    RegisterTileTemplates();
    engine::SceneManager::Register(Program::GameScene, [] {
        // Drops the pointers of the previous build first, so a reader in the middle of this one
        // finds null rather than an old object.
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
        // An output of BuildGameScreens, which takes it by reference and sets it. It is null until
        // that call returns, so the crowd controller that reads it has to be set up afterwards.
        Scripts::UI::Gameplay::DragInput* drag = nullptr;
        current.ui = BuildGameScreens(*CanvasRoot(), game, drag);
        gameObject->AddComponent<EndScreenTidy>()->ui = current.ui;

        SceneObject* player = Build::Object("Player Crowd", nullptr, {0, 0, 0});
        auto* crowd = AssembleCrowd(*player,
                                    engine::Resources::Load<Crowds::CrowdColorsSettings>("Crowds/Player Colors"),
                                    {4.0f, 10.0f}, "Player");
        auto* controller = player->AddComponent<Crowds::UserCrowdController>();
        controller->crowd = crowd;
        controller->input = drag;

        auto* audio = Build::Object("Game Audio", nullptr)->AddComponent<GameAudio>();
        audio->gameController = game;
        audio->playerCrowd = crowd;
        audio->canvas = current.canvas;

        const auto cameraSettings = engine::Resources::Load<Gameplay::CameraSettings>("Camera Settings");
        // The rig starts above and behind the origin, where the player stands, and carries the
        // position. The camera is its child and holds only the pitch, so following works on the
        // parent while the shake component sits on the child.
        SceneObject* rig = Build::Object("Camera Rig", nullptr, {0, cameraSettings->height, -cameraSettings->distance});
        auto* follow = rig->AddComponent<Gameplay::CameraFollow>();
        follow->target = player;
        SceneObject* cameraObject = Build::Object("Main Camera", &rig->GetTransform());
        cameraObject->SetTag("MainCamera");
        cameraObject->GetTransform().SetLocalRotation(Build::Euler(cameraSettings->pitch, 0, 0));
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        camera->fieldOfView = cameraSettings->fieldOfView;
        auto* cameraRig = rig->AddComponent<Gameplay::CameraRig>();
        cameraRig->settings = cameraSettings;
        cameraRig->follow = follow;
        cameraRig->camera = camera;
        cameraObject->AddComponent<ScreenShake::ScreenShakeBehaviour>();
        cameraObject->AddComponent<LevelGeneration::CameraColorSetter>()->camera = camera;

        SceneObject* generatorObject = Build::Object("Level Generator", nullptr);
        auto* generator = generatorObject->AddComponent<LevelGeneration::LevelGenerator>();
        using LevelGeneration::TileType;
        // Pairs each tile type with the template to build it from. A new type that the generator
        // should place needs an entry here as well as a registered template.
        generator->tileTemplates.templates = {
            {TileType::Start, engine::Template::Find(Templates::StartTile)},
            {TileType::Finish, engine::Template::Find(Templates::FinishTile)},
            {TileType::Wall, engine::Template::Find(Templates::WallTile)},
            {TileType::Crowd, engine::Template::Find(Templates::CrowdTile)},
        };

        // Every level empties the player's crowd and starts it again with one unit; the emptying
        // bursts its ground circle for good, so the circle is re-armed on each visit to the menu.
        auto* circle = player->GetComponentInChildren<Scripts::UI::CrowdCircle>();
        // The circle is captured as a plain pointer and used unchecked, so the assembled crowd
        // must already contain a CrowdCircle. Changes to other states, or a null state, make the
        // cast return null and are ignored.
        game->OnStateChanged.Add([circle](const std::shared_ptr<StateMachine::State>& state) {
            if (dynamic_cast<const Gameplay::MenuState*>(state.get())) circle->Rearm();
        });

        // What the console's "Level" and "Money Amount" would be taken to act on, as it is now.
        engine::DebugConsole::AddReadout("Current level", [] {
            // Evaluated at each readout rather than captured, so it follows level changes; shows
            // "-" while there is no current level.
            return Gameplay::GameData::CurrentLevel ? std::to_string(Gameplay::GameData::CurrentLevel->Value()) : "-";
        });
        engine::DebugConsole::AddReadout("Coins (counter)", [] {
            namespace Currency = Corvel::Scripts::Systems::GameCurrencySystem;
            // Searches with find, so asking for the readout never adds an entry. A missing
            // currency and a null one both show "-", and the cast cuts off any fraction.
            const auto& currencies = Currency::CurrencyManager::CurrencyByType();
            const auto coins = currencies.find(Currency::CurrencyType::Default);
            return coins != currencies.end() && coins->second
                       ? std::to_string(static_cast<long long>(coins->second->Value()))
                       : std::string("-");
        });

        // These links come last because the game controller was created before the crowd, the
        // generator and the rig.
        game->userCrowdController = controller;
        game->levelGenerator = generator;
        game->cameraFollow = follow;

        // Completes the record; until here only canvas and ui were set, so code running during the
        // build can't rely on the other fields.
        current.gameController = game;
        current.playerCrowd = controller;
        current.levelGenerator = generator;
        current.dragInput = drag;
        current.camera = camera;
    });
}

} // namespace Kestrun::Content
