/*
 * Supplies only the event name; the parameters and roles are inherited from VideoAdsEvent.
 */
#pragma once
#include "framework/services/VideoAdsEvent.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// "video_ads_started": an advertisement started.
class VideoAdsStartedEvent : public VideoAdsEvent {
public:
    std::string GetEventName() const override { return "video_ads_started"; }
};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
