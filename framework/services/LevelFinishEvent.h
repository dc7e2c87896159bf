#pragma once
#include <cstdint>
#include <string>

#include "framework/services/IAnalyticsEvent.h"
#include "framework/services/IAppMetricaEvent.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// Sent when a level ends: "level_finish" with "level_number", "level_count", "result", "time",
/// "progress", "level_random".
class LevelFinishEvent : public IAppMetricaEvent, public IAnalyticsEvent {
public:
    using Roles = AnalyticsRoles<IAppMetricaEvent, IAnalyticsEvent>;

    std::string GetEventName() const override { return "level_finish"; }
    engine::AnalyticsParameters GetEventParameters() const override;

    std::int32_t LevelNumber = 0;
    std::int32_t LevelCount = 0;
    /// The lower-case result word.
    std::string Result;
    /// Seconds played.
    std::int32_t Time = 0;
    /// Percent of the road covered.
    std::int32_t Progress = 0;
    bool LevelRandom = false;
};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
