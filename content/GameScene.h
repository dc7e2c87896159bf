#pragma once

namespace engine {
class Camera;
class SceneObject;
} // namespace engine
namespace Kestrun::Scripts::Systems::Gameplay {
class GameController;
}
namespace Kestrun::Scripts::Systems::Crowds {
class UserCrowdController;
}
namespace Kestrun::Scripts::Systems::LevelGeneration {
class LevelGenerator;
}
namespace Kestrun::Scripts::UI::Gameplay {
class DragInput;
class UIGameplayManager;
} // namespace Kestrun::Scripts::UI::Gameplay

namespace Kestrun::Content {

/// The main objects of the loaded game scene, for the app's tools, the bot and tests.
struct GameScene {
    Scripts::Systems::Gameplay::GameController* gameController = nullptr;
    Scripts::Systems::Crowds::UserCrowdController* playerCrowd = nullptr;
    Scripts::Systems::LevelGeneration::LevelGenerator* levelGenerator = nullptr;
    Scripts::UI::Gameplay::DragInput* dragInput = nullptr;
    engine::Camera* camera = nullptr;
    engine::SceneObject* canvas = nullptr;
    Scripts::UI::Gameplay::UIGameplayManager* ui = nullptr;

    static const GameScene& Current();
};

void RegisterGameScene();

} // namespace Kestrun::Content
