/*
 * Keeps the process's haptics device in a shared slot, filled on first use.
 */
#include "engine/platform/Haptics.h"

#include "engine/platform/DesktopHapticsDevice.h"
#include "engine/platform/DeviceSlot.h"

namespace engine {

HapticsDevice& Haptics::Device() {
    return DeviceSlot<HapticsDevice>::Get([] { return std::make_shared<DesktopHapticsDevice>(); });
}

HapticsDevice& Haptics::Install(std::unique_ptr<HapticsDevice> device) {
    if (!device) device = std::make_unique<DesktopHapticsDevice>();
    // The slot lets go of the previous device here, so references to it must not be used
    // afterwards.
    DeviceSlot<HapticsDevice>::Set(std::move(device));
    return Device();
}

} // namespace engine
