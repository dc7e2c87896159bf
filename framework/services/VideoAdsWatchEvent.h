#pragma once
#include "framework/services/VideoAdsEvent.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// "video_ads_watch": an advertisement was watched.
class VideoAdsWatchEvent : public VideoAdsEvent {
public:
    std::string GetEventName() const override { return "video_ads_watch"; }
};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
