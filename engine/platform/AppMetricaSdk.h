#pragma once
#include <memory>
#include <string>

#include "engine/platform/AnalyticsParameters.h"

namespace engine {

/// The app-metrics service's SDK, as the analytics provider uses it. The default stand-in
/// writes each call to the analytics outbox; its key never leaves the SDK.
class AppMetricaSdk {
public:
    virtual ~AppMetricaSdk() = default;

    /// Starts the SDK with its service key (done by the SDK's activation object).
    virtual void Activate(const std::string& apiKey) = 0;
    virtual void ReportEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    /// Sends the buffered events at once.
    virtual void SendEventsBuffer() = 0;

    /// The SDK in use: the installed one, else the outbox stand-in.
    static AppMetricaSdk& Instance();
    /// Replaces the SDK in use (tests, platform builds); nullptr restores the stand-in.
    static void Install(std::shared_ptr<AppMetricaSdk> sdk);
};

} // namespace engine
