/*
 * Counts the haptic requests of each type instead of producing any vibration, so the totals can be
 * read back. Values outside the enum's range are ignored and count as zero.
 */
#include "engine/platform/DesktopHapticsDevice.h"

#include <numeric>

namespace engine {
namespace {
bool Valid(HapticType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < HapticTypeCount;
}
} // namespace

void DesktopHapticsDevice::Play(HapticType type) {
    if (Valid(type)) ++counts[static_cast<std::size_t>(type)];
}

int DesktopHapticsDevice::Count(HapticType type) const {
    return Valid(type) ? counts[static_cast<std::size_t>(type)] : 0;
}

int DesktopHapticsDevice::Total() const { return std::accumulate(counts.begin(), counts.end(), 0); }

} // namespace engine
