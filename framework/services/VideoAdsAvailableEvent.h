#pragma once
#include "framework/services/VideoAdsEvent.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// "video_ads_available": an advertisement became available (or not).
class VideoAdsAvailableEvent : public VideoAdsEvent {
public:
    std::string GetEventName() const override { return "video_ads_available"; }
};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
