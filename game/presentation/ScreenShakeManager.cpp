/*
 * Shakes the registered cameras together, using static state: the target list, the running
 * sequence and its power. A shake weaker than the running one is ignored, an equal or stronger one
 * replaces it, and completion sets the power back to zero so that any strength can start again.
 */
#include "game/presentation/ScreenShakeManager.h"

#include <algorithm>

#include "engine/core/Statics.h"
#include "engine/tween/Tweens.h"
#include "game/presentation/ScreenShakeBehaviour.h"

namespace Kestrun::Scripts::Systems::ScreenShake {

void ScreenShakeManager::Reset() {
    lastPower = 0;
    shakeAnimation = {};
    shakeTargets.clear();
}

void ScreenShakeManager::Shake(ShakeType type) {
    switch (type) {
    case ShakeType::Weak: Shake(0.1f, 0.3f); break;
    case ShakeType::Medium: Shake(0.3f, 0.4f); break;
    case ShakeType::Strong: Shake(1.0f, 1.0f); break;
    }
}

void ScreenShakeManager::Shake(float power, float time) {
    // During a Strong shake (1.0) a Medium one (0.3) is dropped, while a second Strong one starts
    // afresh.
    if (lastPower > power) return;
    shakeAnimation.Kill(false);
    engine::Sequence sequence = engine::Tweens::NewSequence();
    for (ScreenShakeBehaviour* target : shakeTargets) {
        engine::Transform& t = target->GetTransform();
        // The killed shake may have left the camera off centre. Since its local position is
        // zeroed, the camera's placement has to come from a parent.
        t.SetLocalPosition(glm::vec3(0.0f));
        // Inserting each tween at time 0 makes the cameras shake at once, not in turn.
        sequence.Insert(
            0, engine::Tweens::ShakePosition(t, time, glm::vec3(power * ShakeMultiplier), 10, 90.0f, false, true));
    }
    sequence.OnComplete([] { lastPower = 0; });
    shakeAnimation = sequence;
    lastPower = power;
}

void ScreenShakeManager::AddCamera(ScreenShakeBehaviour* target) {
    engine::Statics::Register(&ScreenShakeManager::Reset);
    // A camera listed twice would get two shake tweens on the same transform.
    if (std::find(shakeTargets.begin(), shakeTargets.end(), target) == shakeTargets.end())
        shakeTargets.push_back(target);
}

void ScreenShakeManager::RemoveCamera(ScreenShakeBehaviour* target) {
    shakeTargets.erase(std::remove(shakeTargets.begin(), shakeTargets.end(), target), shakeTargets.end());
}

} // namespace Kestrun::Scripts::Systems::ScreenShake
