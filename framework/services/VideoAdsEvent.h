#pragma once
#include <string>

#include "framework/services/IAnalyticsEvent.h"
#include "framework/services/IAppMetricaEvent.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// Base of the advertising events: "ad_type", "placement", "result", "connection". Each
/// concrete event gives its own name.
class VideoAdsEvent : public IAppMetricaEvent, public IAnalyticsEvent {
public:
    using Roles = AnalyticsRoles<IAppMetricaEvent, IAnalyticsEvent>;

    std::string GetEventName() const override { return ""; }
    engine::AnalyticsParameters GetEventParameters() const override;

    std::string AdType;
    std::string Placement;
    std::string Result;
    bool Connection = false;

protected:
    VideoAdsEvent() = default;
};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
