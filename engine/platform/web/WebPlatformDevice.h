#pragma once
#include "engine/platform/PlatformDevice.h"

namespace engine {

/// The device in a browser page. The browser paces frames to the display, so a swap interval
/// asked for is recorded only; links open in a new tab; quitting ends the frames and the page
/// starts the game again once the save store is flushed.
class WebPlatformDevice final : public PlatformDevice {
public:
    RuntimePlatform Platform() const override { return RuntimePlatform::Desktop; }
    int SystemMemorySize() const override;
    glm::ivec2 CurrentResolution() const override;
    /// Records the wish; the page's layout decides the canvas size.
    void SetResolution(int width, int height, bool fullScreen) override;
    void OpenURL(const std::string& url) override;
};

} // namespace engine
