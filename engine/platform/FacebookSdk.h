#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/AnalyticsParameters.h"

namespace engine {

/// The social service's app-events SDK, as the analytics provider uses it. The default
/// stand-in writes each call to the analytics outbox and completes its initialisation at once.
class FacebookSdk {
public:
    virtual ~FacebookSdk() = default;

    virtual bool IsInitialized() const = 0;
    /// Starts initialising; `onInitComplete` runs on the main thread once it is done.
    virtual void Init(std::function<void()> onInitComplete) = 0;
    /// Tells the service the app was activated (started or brought back).
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const AnalyticsParameters& parameters) = 0;

    /// The SDK in use: the installed one, else the outbox stand-in.
    static FacebookSdk& Instance();
    /// Replaces the SDK in use (tests, platform builds); nullptr restores the stand-in.
    static void Install(std::shared_ptr<FacebookSdk> sdk);
};

} // namespace engine
