#include "engine/platform/Haptics.h"

#include "engine/core/Statics.h"
#include "engine/platform/DesktopHapticsDevice.h"

namespace engine {
namespace {
std::unique_ptr<HapticsDevice>& Slot() {
    static std::unique_ptr<HapticsDevice> device;
    return device;
}

void ResetDevice() { Slot().reset(); }
} // namespace

HapticsDevice& Haptics::Device() {
    auto& slot = Slot();
    if (!slot) Install(nullptr);
    return *slot;
}

HapticsDevice& Haptics::Install(std::unique_ptr<HapticsDevice> device) {
    Statics::Register(&ResetDevice);
    auto& slot = Slot();
    slot = device ? std::move(device) : std::make_unique<DesktopHapticsDevice>();
    return *slot;
}

} // namespace engine
