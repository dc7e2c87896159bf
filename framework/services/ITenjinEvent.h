#pragma once

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// Marks an event type for the Tenjin provider (none subscribes in this program).
class ITenjinEvent {};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
