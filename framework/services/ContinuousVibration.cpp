/*
 * Pulses the device at a fixed interval while counting down the vibration's life.
 */
#include "framework/services/ContinuousVibration.h"

#include "engine/platform/Haptics.h"

namespace Corvel::Scripts::Systems::VibrationSystem {

ContinuousVibration::ContinuousVibration(HapticType hapticType, int rateInMilliseconds)
    : lifeTime(2 * rateInMilliseconds), rate(rateInMilliseconds), type(hapticType) {}

void ContinuousVibration::Tick(int deltaTime) {
    lifeTime -= deltaTime;
    timePassed += deltaTime;
    if (timePassed >= rate) {
        // Time beyond the rate is dropped, not carried over: at a rate of 100, ticks of 60 pulse
        // at 120, not 100.
        timePassed = 0;
        engine::Haptics::Device().Play(type);
    }
}

void ContinuousVibration::ResetLifeTime() { lifeTime = 2 * rate; }

} // namespace Corvel::Scripts::Systems::VibrationSystem
