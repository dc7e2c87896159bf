#pragma once

namespace engine {

/// The haptic patterns the device can play, numbered as the haptics library numbers them.
enum class HapticType {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

/// Number of haptic types.
inline constexpr int HapticTypeCount = 10;

} // namespace engine
