#pragma once
#include "engine/resources/SettingsAsset.h"

namespace Corvel::Scripts::Systems::OfflineSystem {

/// How long an absence must last to count, and after how long offline earnings stop growing.
class OfflineSettings : public engine::SettingsAsset {
public:
    int MinDeltaSeconds() const { return minDeltaSeconds; }
    int MaxDeltaSeconds() const { return maxDeltaSeconds; }

    void Read(engine::AssetReader& reader) override;

    int minDeltaSeconds = 0;
    int maxDeltaSeconds = 0;
};

} // namespace Corvel::Scripts::Systems::OfflineSystem
