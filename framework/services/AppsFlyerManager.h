#pragma once
#include "engine/platform/AppsFlyerSdk.h"
#include "framework/core/InvokeOnAppLaunch.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

class IAnalyticsEvent;

/// The install-attribution provider: starts its SDK with the developer key from its settings
/// and sends every event marked for it with its values as texts.
class AppsFlyerManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"AppsFlyerManager", &Initialize, {}}; }

    /// The event's parameters as texts, same keys and order ("True"/"False" for booleans).
    static engine::AppsFlyerSdk::Values ToValues(const IAnalyticsEvent& data);

private:
    static void Initialize();
    static void SendEvent(const IAnalyticsEvent& data);
};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
