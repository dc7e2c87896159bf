#pragma once
#include "engine/platform/HapticType.h"

namespace engine {

/// The device's haptics: plays one pattern per request; how each feels is the device's business.
class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    /// One haptic pulse of the given pattern.
    virtual void Play(HapticType type) = 0;
    /// One plain vibration of the device's default length, outside the haptic patterns.
    virtual void Vibrate() = 0;
};

} // namespace engine
