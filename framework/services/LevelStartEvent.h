#pragma once
#include <cstdint>

#include "framework/services/IAnalyticsEvent.h"
#include "framework/services/IAppMetricaEvent.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// Sent when a level starts: "level_start" with "level_number", "level_count", "level_random".
class LevelStartEvent : public IAppMetricaEvent, public IAnalyticsEvent {
public:
    using Roles = AnalyticsRoles<IAppMetricaEvent, IAnalyticsEvent>;

    std::string GetEventName() const override { return "level_start"; }
    engine::AnalyticsParameters GetEventParameters() const override;

    std::int32_t LevelNumber = 0;
    /// Levels started so far.
    std::int32_t LevelCount = 0;
    bool LevelRandom = false;
};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
