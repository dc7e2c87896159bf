#pragma once
#include <array>

#include "engine/platform/HapticsDevice.h"

namespace engine {

/// Desktops have no haptics: requests are only counted (for the developer overlay and tools).
class DesktopHapticsDevice final : public HapticsDevice {
public:
    void Play(HapticType type) override;
    void Vibrate() override { ++vibrations; }

    /// Requests of one type so far.
    int Count(HapticType type) const;
    /// Haptic requests of every type so far.
    int Total() const;
    int Vibrations() const { return vibrations; }

private:
    std::array<int, HapticTypeCount> counts{};
    int vibrations = 0;
};

} // namespace engine
