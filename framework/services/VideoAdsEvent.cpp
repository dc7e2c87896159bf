/*
 * Builds the parameter list shared by the advertising events from their public fields.
 */
#include "framework/services/VideoAdsEvent.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

engine::AnalyticsParameters VideoAdsEvent::GetEventParameters() const {
    return {{"ad_type", AdType}, {"placement", Placement}, {"result", Result}, {"connection", Connection}};
}

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
