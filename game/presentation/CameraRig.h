#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "game/presentation/CameraSettings.h"

namespace engine {
class Camera;
}

namespace Kestrun::Scripts::Systems::Gameplay {

class CameraFollow;

/// Places the camera as its settings say: the follow offset, the tilt and the lens. Settings
/// edited while the game runs show on the next frame.
class CameraRig : public engine::Component {
public:
    std::shared_ptr<const CameraSettings> settings;
    CameraFollow* follow = nullptr;
    engine::Camera* camera = nullptr;

    /// Puts the settings' placement in place now.
    void Apply();

protected:
    void OnCreated() override { Apply(); }
    void OnFrame() override;

private:
    CameraSettings applied_;
};

} // namespace Kestrun::Scripts::Systems::Gameplay
