#pragma once

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// Marks an event type for the Facebook provider.
class IFacebookEvent {};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
