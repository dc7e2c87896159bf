#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AppMetricaSdk.h"
#include "engine/platform/AppsFlyerSdk.h"
#include "engine/platform/FacebookSdk.h"

namespace engine {

/// A fake of all three analytics SDKs that records every call in order, for tests. The social
/// SDK's initialisation stays pending until CompleteInit, unless `completeInitAtOnce` is set.
class RecordingAnalyticsSdk final : public AppMetricaSdk, public AppsFlyerSdk, public FacebookSdk {
public:
    struct Call {
        std::string sdk;  // "AppMetrica", "AppsFlyer" or "Facebook"
        std::string call; // the SDK operation, as named in its interface
        std::string name; // event name, when the call carries one
        AnalyticsParameters parameters;
        AppsFlyerSdk::Values values;
        std::optional<float> valueToSum;
        std::string key; // the key handed to Activate or InitSDK
        std::string appId;
    };

    /// Creates a recorder and installs it as all three SDKs.
    static std::shared_ptr<RecordingAnalyticsSdk> InstallAll();

    void Activate(const std::string& apiKey) override;
    void ReportEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    void SendEventsBuffer() override;

    void InitSDK(const std::string& devKey, const std::string& appId) override;
    void StartSDK() override;
    void SendEvent(const std::string& name, const AppsFlyerSdk::Values& values) override;

    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const AnalyticsParameters& parameters) override;

    /// Finishes a pending social SDK initialisation and runs its completion handler.
    void CompleteInit();
    bool InitPending() const { return static_cast<bool>(pendingInit); }

    /// "sdk.call" of every call, in order (a compact view for assertions).
    std::vector<std::string> CallNames() const;
    /// The calls made to one SDK, in order.
    std::vector<Call> CallsTo(const std::string& sdk) const;

    std::vector<Call> calls;
    bool initialized = false;
    bool completeInitAtOnce = false;

private:
    std::function<void()> pendingInit;
};

} // namespace engine
