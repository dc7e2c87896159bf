#pragma once
#include <vector>

#include "engine/platform/HapticsDevice.h"

namespace engine {

/// A test double that records every request in order.
class RecordingHapticsDevice final : public HapticsDevice {
public:
    void Play(HapticType type) override { played.push_back(type); }
    void Vibrate() override { ++vibrations; }

    /// Haptic pulses requested, oldest first.
    const std::vector<HapticType>& Played() const { return played; }
    /// Plain vibrations requested.
    int Vibrations() const { return vibrations; }
    void Clear() {
        played.clear();
        vibrations = 0;
    }

private:
    std::vector<HapticType> played;
    int vibrations = 0;
};

} // namespace engine
