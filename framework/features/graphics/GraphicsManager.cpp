/*
 * Configures the device at launch from quality tiers stored as JSON assets. On Android, Initialize
 * loads the tiers, picks one by system memory and applies it; other platforms get a fixed frame
 * rate. The tiers' file-name order matters, because the choice searches from the last one back.
 */
#include "framework/features/graphics/GraphicsManager.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/PlatformDevice.h"
#include "engine/resources/Resources.h"
#include "framework/core/CorvelResourcesPaths.h"

namespace Corvel::Scripts::Systems::GraphicsSystem {
namespace fs = std::filesystem;

GraphicsManager::Tiers GraphicsManager::LoadTiers(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    const fs::path directory = fs::path(engine::Resources::Root()) / folder;
    // The error code replaces exceptions: a missing folder ends the loop at once, giving no tiers,
    // and ChooseTier then returns -1.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") names.push_back(it->path().stem().string());
    // Directory iteration has no defined order. The sort compares text, so "10" comes before "2".
    std::sort(names.begin(), names.end());
    Tiers tiers;
    for (const auto& name : names)
        tiers.push_back(engine::Resources::Load<GraphicsQualitySettings>(folder + "/" + name));
    return tiers;
}

int GraphicsManager::ChooseTier(const Tiers& tiers, int systemMemoryMegabytes) {
    // With thresholds 0, 3000 and 6000 and 4000 megabytes, 6000 fails and 3000 matches, so the
    // result is index 1. Null entries are skipped, and a threshold equal to the memory does not
    // match.
    for (int i = static_cast<int>(tiers.size()) - 1; i >= 0; --i)
        if (tiers[static_cast<std::size_t>(i)] &&
            tiers[static_cast<std::size_t>(i)]->MemoryTreshold() < systemMemoryMegabytes)
            return i;
    return -1;
}

void GraphicsManager::ApplyTier(const GraphicsQualitySettings& tier, engine::PlatformDevice& device) {
    device.SetTargetFrameRate(tier.TargetFrameRate());
    device.SetQualityLevel(tier.QualityLevel(), true);
    const glm::ivec2 current = device.CurrentResolution();
    const float scale = static_cast<float>(tier.ResolutionScale()) / 100.0f;
    // The cast drops fractions: 75 percent of 1080 x 1919 gives 810 x 1439.
    const int width = static_cast<int>(scale * static_cast<float>(current.x));
    const int height = static_cast<int>(scale * static_cast<float>(current.y));
    // A scale that leaves no pixels would blank the screen: keep the resolution instead.
    if (width >= 1 && height >= 1)
        device.SetResolution(width, height, true);
    else
        engine::Log::Error("Graphics tier with resolution scale " + std::to_string(tier.ResolutionScale()) +
                           " leaves no pixels; resolution kept");
    if (const auto* extra = tier.AdditionalSettings()) extra->Apply();
}

void GraphicsManager::Initialize() {
    auto& device = engine::PlatformDevice::Current();
    device.SetSleepTimeout(engine::PlatformDevice::NeverSleep);
    if (device.Platform() == engine::RuntimePlatform::Android) {
        const Tiers tiers = LoadTiers(Core::CorvelResourcesPaths::GraphicsSettings);
        if (const int chosen = ChooseTier(tiers, device.SystemMemorySize()); chosen >= 0)
            ApplyTier(*tiers[static_cast<std::size_t>(chosen)], device);
    } else {
        device.SetTargetFrameRate(60);
    }
    device.SetVSyncCount(0);
}

} // namespace Corvel::Scripts::Systems::GraphicsSystem
