#pragma once
#include <functional>

namespace Corvel::Scripts::Systems::AnalyticsSystem {

class IAnalyticsEvent;

/// A provider's handler of delivered events.
using AnalyticsEventDelegate = std::function<void(const IAnalyticsEvent& data)>;

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
