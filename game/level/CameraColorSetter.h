#pragma once
#include "engine/core/Component.h"

namespace engine {
class Camera;
}

namespace Kestrun::Scripts::Systems::LevelGeneration {

/// Keeps the camera's background in the environment's fog colour.
class CameraColorSetter : public engine::Component {
public:
    engine::Camera* camera = nullptr;

protected:
    void OnCreated() override;
    void OnFrame() override;
};

} // namespace Kestrun::Scripts::Systems::LevelGeneration
