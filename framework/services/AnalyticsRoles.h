#pragma once

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// The roles of an event type, in the order it declares them: `using Roles = AnalyticsRoles<...>`.
template <class... Role>
struct AnalyticsRoles {};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
