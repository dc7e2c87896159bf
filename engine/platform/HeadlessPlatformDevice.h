#pragma once
#include <string>
#include <vector>

#include "engine/platform/PlatformDevice.h"

namespace engine {

/// A device without hardware: its identity, memory and screen are what the test or headless run
/// says, and it writes down the links it was asked to open instead of opening them.
class HeadlessPlatformDevice : public PlatformDevice {
public:
    HeadlessPlatformDevice() = default;
    HeadlessPlatformDevice(RuntimePlatform platform, int systemMemoryMegabytes, glm::ivec2 resolution)
        : platform_(platform), memory_(systemMemoryMegabytes), resolution_(resolution) {}

    RuntimePlatform Platform() const override { return platform_; }
    int SystemMemorySize() const override { return memory_; }
    glm::ivec2 CurrentResolution() const override { return resolution_; }
    void SetResolution(int width, int height, bool fullScreen) override;
    void OpenURL(const std::string& url) override;

    bool FullScreen() const { return fullScreen_; }
    const std::vector<std::string>& OpenedLinks() const { return openedLinks_; }

private:
    RuntimePlatform platform_ = RuntimePlatform::Desktop;
    int memory_ = 4096;
    glm::ivec2 resolution_{1080, 1920};
    bool fullScreen_ = true;
    std::vector<std::string> openedLinks_;
};

} // namespace engine
