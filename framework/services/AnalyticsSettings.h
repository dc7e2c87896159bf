#pragma once
#include "engine/resources/SettingsAsset.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// Settings of the analytics service, loaded from "Analytics System/Settings".
class AnalyticsSettings : public engine::SettingsAsset {
public:
    /// When on, every sent event is also written to the log.
    bool DebugMode() const { return debugMode; }
    void Read(engine::AssetReader& reader) override;

    bool debugMode = false;
};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
