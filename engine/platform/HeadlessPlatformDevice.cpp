/*
 * Keeps the requested resolution as the new screen state, and lists and logs links.
 */
#include "engine/platform/HeadlessPlatformDevice.h"

#include "engine/core/Log.h"

namespace engine {

void HeadlessPlatformDevice::SetResolution(int width, int height, bool fullScreen) {
    // Takes effect at once: CurrentResolution() reports this size from here on.
    resolution_ = {width, height};
    fullScreen_ = fullScreen;
}

void HeadlessPlatformDevice::OpenURL(const std::string& url) {
    openedLinks_.push_back(url);
    Log::Info("Headless device: would open " + url);
}

} // namespace engine
