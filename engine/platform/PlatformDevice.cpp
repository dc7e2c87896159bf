/*
 * Holds the process's device in a shared slot, with a headless one made on demand.
 */
#include "engine/platform/PlatformDevice.h"

#include "engine/platform/DeviceSlot.h"
#include "engine/platform/HeadlessPlatformDevice.h"

namespace engine {

PlatformDevice& PlatformDevice::Current() {
    return DeviceSlot<PlatformDevice>::Get([] { return std::make_shared<HeadlessPlatformDevice>(); });
}

void PlatformDevice::SetCurrent(std::unique_ptr<PlatformDevice> device) {
    // A null device empties the slot, so the next Current() call creates the default.
    DeviceSlot<PlatformDevice>::Set(std::move(device));
}

} // namespace engine
