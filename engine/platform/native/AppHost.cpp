#include "engine/platform/AppHost.h"

#include <filesystem>

#include "engine/platform/DesktopPlatformDevice.h"

namespace engine {

void AppHost::Run(std::function<bool()> frame, std::function<void()> finish) {
    while (frame()) {
    }
    finish();
}

void AppHost::InstallDevice() { PlatformDevice::Install<DesktopPlatformDevice>(); }

bool AppHost::GlesOnly() { return false; }

bool AppHost::HasSoundDevice() {
    std::error_code ec;
    return std::filesystem::exists("/dev/snd", ec);
}

bool AppHost::CanClose() { return true; }

} // namespace engine
