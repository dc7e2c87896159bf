#pragma once
#include "engine/platform/PlatformDevice.h"

namespace engine {

/// The desktop (window mode) device over SDL: real memory size, the system's link opener,
/// screen-saver control and swap interval. The window reports its size with SetWindowSize.
class DesktopPlatformDevice final : public PlatformDevice {
public:
    RuntimePlatform Platform() const override { return RuntimePlatform::Desktop; }
    int SystemMemorySize() const override;
    glm::ivec2 CurrentResolution() const override { return resolution_; }
    /// Records the wish; on the desktop the window keeps its own size.
    void SetResolution(int width, int height, bool fullScreen) override;
    void OpenURL(const std::string& url) override;
    void Quit() override;
    void SetVSyncCount(int count) override;
    void SetSleepTimeout(int timeout) override;

    void SetWindowSize(glm::ivec2 size) { resolution_ = size; }

private:
    glm::ivec2 resolution_{1280, 720};
};

} // namespace engine
