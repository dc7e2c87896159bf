#include "framework/services/ContinuousVibration.h"

#include "engine/platform/Haptics.h"

namespace Corvel::Scripts::Systems::VibrationSystem {

ContinuousVibration::ContinuousVibration(HapticType type, int rate) : lifeTime(2 * rate), rate(rate), type(type) {}

void ContinuousVibration::Tick(int deltaTime) {
    lifeTime -= deltaTime;
    timePassed += deltaTime;
    if (timePassed >= rate) {
        timePassed = 0;
        engine::Haptics::Device().Play(type);
    }
}

void ContinuousVibration::ResetLifeTime() { lifeTime = 2 * rate; }

} // namespace Corvel::Scripts::Systems::VibrationSystem
