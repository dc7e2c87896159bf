/*
 * Copies the current fog colour from the game settings to the camera's background every frame,
 * using the camera on its own object if none was assigned.
 */
#include "game/level/CameraColorSetter.h"

#include "engine/render/Camera.h"
#include "game/flow/GameData.h"

namespace Kestrun::Scripts::Systems::LevelGeneration {

void CameraColorSetter::OnCreated() {
    if (!camera) camera = GetComponent<engine::Camera>();
}

void CameraColorSetter::OnFrame() {
    if (camera) camera->backgroundColor = Gameplay::GameData::GameSettings().EnvironmentSettings().FogColor();
}

} // namespace Kestrun::Scripts::Systems::LevelGeneration
