#pragma once

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// Marks an event type for the AppMetrica provider.
class IAppMetricaEvent {};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
