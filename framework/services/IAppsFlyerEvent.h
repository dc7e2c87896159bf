#pragma once

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// Marks an event type for the AppsFlyer provider.
class IAppsFlyerEvent {};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
