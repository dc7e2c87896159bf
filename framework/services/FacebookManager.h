#pragma once
#include "framework/core/InvokeOnAppLaunch.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

class IAnalyticsEvent;
class FacebookManagerBehaviour;

/// The social app-events provider: its companion component activates the SDK, and every event
/// marked for it is logged as an app event.
class FacebookManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"FacebookManager", &Initialize, {}}; }

    static void Initialize();
    static FacebookManagerBehaviour* Behaviour() { return behaviour; }

private:
    static void SendEvent(const IAnalyticsEvent& data);
    static void Reset();
    static inline FacebookManagerBehaviour* behaviour = nullptr;
};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
