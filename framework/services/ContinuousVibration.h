#pragma once
#include "engine/platform/HapticType.h"

namespace Corvel::Scripts::Systems::VibrationSystem {

/// The haptics library's pattern type, passed through unchanged.
using HapticType = engine::HapticType;

/// One live continuous vibration: pulses every `rate` milliseconds of loop time until its life
/// (twice the rate, renewed by each request) runs out.
class ContinuousVibration {
public:
    ContinuousVibration(HapticType type, int rate);

    /// Counts `deltaTime` milliseconds off the life; pulses once the rate's worth has passed. The
    /// pulse ignores the on/off switch: the loop only ticks while vibration is on.
    void Tick(int deltaTime);
    /// Renews the life to twice the rate.
    void ResetLifeTime();
    bool IsDead() const { return lifeTime <= 0; }

    int Rate() const { return rate; }
    HapticType Type() const { return type; }
    int LifeTime() const { return lifeTime; }
    int TimePassed() const { return timePassed; }

private:
    int lifeTime;
    int timePassed = 0;
    int rate;
    HapticType type;
};

} // namespace Corvel::Scripts::Systems::VibrationSystem
