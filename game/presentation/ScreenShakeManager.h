#pragma once
#include <vector>

#include "engine/tween/Sequence.h"
#include "game/presentation/ShakeType.h"

namespace Kestrun::Scripts::Systems::ScreenShake {

class ScreenShakeBehaviour;

/// Shakes every registered camera object at once; a weaker shake never interrupts a stronger one.
class ScreenShakeManager {
public:
    static constexpr float ShakeMultiplier = 1;

    static void Shake(ShakeType type);
    /// `power` is the largest displacement per axis, `time` the duration in seconds.
    static void Shake(float power, float time);
    static void AddCamera(ScreenShakeBehaviour* target);
    static void RemoveCamera(ScreenShakeBehaviour* target);

    static float LastPower() { return lastPower; }
    static const std::vector<ScreenShakeBehaviour*>& ShakeTargets() { return shakeTargets; }

private:
    static void Reset();
    static inline float lastPower = 0;
    static inline engine::Sequence shakeAnimation;
    static inline std::vector<ScreenShakeBehaviour*> shakeTargets;
};

} // namespace Kestrun::Scripts::Systems::ScreenShake
