#pragma once
#include <vector>

#include "engine/resources/SettingsAsset.h"
#include "framework/core/PoolSettings.h"

namespace Corvel::Scripts::Systems::PoolingSystem {

/// The pools to pre-fill at launch, in order ("Pooling System/Settings").
class PoolingSettings : public engine::SettingsAsset {
public:
    const std::vector<PoolSettings>& PoolsSettings() const { return poolsSettings; }

    void Read(engine::AssetReader& reader) override;

    std::vector<PoolSettings> poolsSettings;
};

} // namespace Corvel::Scripts::Systems::PoolingSystem
