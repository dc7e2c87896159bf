#include "content/Program.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Kestrun::Content {

// The game's one scene, assembled as a level designer would in an editor.
void RegisterGameScene() {
    engine::SceneManager::Register(Program::GameScene, [] { engine::SceneObject::Create("Game Controller"); });
}

} // namespace Kestrun::Content
