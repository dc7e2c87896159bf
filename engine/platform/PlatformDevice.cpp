#include "engine/platform/PlatformDevice.h"

#include "engine/core/Statics.h"
#include "engine/platform/HeadlessPlatformDevice.h"

namespace engine {
namespace {
std::unique_ptr<PlatformDevice>& Storage() {
    static std::unique_ptr<PlatformDevice> device;
    return device;
}
void ResetDevice() { Storage().reset(); }
} // namespace

PlatformDevice& PlatformDevice::Current() {
    auto& device = Storage();
    if (!device) {
        Statics::Register(&ResetDevice);
        device = std::make_unique<HeadlessPlatformDevice>();
    }
    return *device;
}

void PlatformDevice::SetCurrent(std::unique_ptr<PlatformDevice> device) {
    Statics::Register(&ResetDevice);
    Storage() = std::move(device);
}

} // namespace engine
