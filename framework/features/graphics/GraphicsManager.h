#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/core/InvokeOnAppLaunch.h"
#include "framework/features/graphics/GraphicsQualitySettings.h"

namespace engine {
class PlatformDevice;
}

namespace Corvel::Scripts::Systems::GraphicsSystem {

/// Sets the device up at launch: the screen never sleeps; on phones the quality tier that the
/// device's memory affords (frame rate, quality level, resolution); elsewhere 60 frames per
/// second; vertical sync off.
class GraphicsManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"GraphicsManager", &Initialize, {}}; }

    using Tiers = std::vector<std::shared_ptr<const GraphicsQualitySettings>>;

    /// Every tier asset of a resource folder, in file-name order.
    static Tiers LoadTiers(const std::string& folder);
    /// The last tier whose memory threshold is below `systemMemoryMegabytes`, or -1.
    static int ChooseTier(const Tiers& tiers, int systemMemoryMegabytes);
    /// Applies one tier to the device.
    static void ApplyTier(const GraphicsQualitySettings& tier, engine::PlatformDevice& device);

private:
    static void Initialize();
};

} // namespace Corvel::Scripts::Systems::GraphicsSystem
