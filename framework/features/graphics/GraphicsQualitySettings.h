#pragma once
#include <cstdint>
#include <memory>

#include "engine/resources/SettingsAsset.h"
#include "framework/features/graphics/GraphicsSettingsBase.h"

namespace Corvel::Scripts::Systems::GraphicsSystem {

/// One quality tier: applied on devices with more than `memoryTreshold` megabytes of memory.
class GraphicsQualitySettings : public engine::SettingsAsset {
public:
    std::int32_t MemoryTreshold() const { return memoryTreshold; }
    std::int32_t TargetFrameRate() const { return targetFrameRate; }
    /// Percent of the current screen resolution.
    std::int32_t ResolutionScale() const { return resolutionScale; }
    std::int32_t QualityLevel() const { return qualityLevel; }
    const GraphicsSettingsBase* AdditionalSettings() const { return additionalSettings.get(); }
    void Read(engine::AssetReader& reader) override;

    std::int32_t memoryTreshold = 0;
    std::int32_t targetFrameRate = 60;
    std::int32_t resolutionScale = 100;
    std::int32_t qualityLevel = 0;
    std::shared_ptr<const GraphicsSettingsBase> additionalSettings;
};

} // namespace Corvel::Scripts::Systems::GraphicsSystem
