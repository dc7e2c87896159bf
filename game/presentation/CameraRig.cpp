/*
 * Pushes the camera settings into the follow offset, the camera and the active render settings,
 * once at creation and again when a frame finds them different from the copy last applied.
 */
#include "game/presentation/CameraRig.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/presentation/CameraFollow.h"

namespace Kestrun::Scripts::Systems::Gameplay {

void CameraRig::Apply() {
    if (!settings) return;
    applied_ = *settings;
    // Distance is negated to place the rig behind the target on z: height 41 and distance 21 give
    // (0, 41, -21).
    if (follow) follow->SetOffset({0.0f, applied_.height, -applied_.distance});
    if (camera) {
        camera->GetTransform().SetLocalRotation(
            glm::angleAxis(glm::radians(applied_.pitch), glm::vec3(1.0f, 0.0f, 0.0f)));
        camera->fieldOfView = applied_.fieldOfView;
    }
    engine::RenderSettings::Active().shadowDistance = applied_.shadowDistance;
}

void CameraRig::OnFrame() {
    if (!settings) return;
    const CameraSettings& s = *settings;
    // A setting left out of this comparison would not show in play until one of the others
    // changed.
    if (s.height != applied_.height || s.distance != applied_.distance || s.pitch != applied_.pitch ||
        s.fieldOfView != applied_.fieldOfView || s.shadowDistance != applied_.shadowDistance)
        Apply();
}

} // namespace Kestrun::Scripts::Systems::Gameplay
