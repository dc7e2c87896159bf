#pragma once
#include "framework/core/InvokeOnAppLaunch.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

class IAnalyticsEvent;

/// The app-metrics provider: activates its SDK through the SDK's "AppMetrica" template and
/// reports every event marked for it, flushing the SDK's buffer after each.
class AppMetricaManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() {
        return {"AppMetricaManager", &Initialize, {{"AnalyticsManager"}}};
    }

private:
    static void Initialize();
    static void SendEvent(const IAnalyticsEvent& data);
};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
