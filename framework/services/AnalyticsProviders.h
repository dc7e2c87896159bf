#pragma once
#include <cstdint>

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// One bit per analytics provider.
enum class AnalyticsProviders : std::int16_t { AppMetrica = 1, AppsFlyer = 2, Facebook = 4, Tenjin = 8 };

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
