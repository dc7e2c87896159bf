#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// The install-attribution service's SDK, as the analytics provider uses it. The default
/// stand-in writes each call to the analytics outbox, never the developer key.
class AppsFlyerSdk {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;
    virtual ~AppsFlyerSdk() = default;

    virtual void InitSDK(const std::string& devKey, const std::string& appId) = 0;
    virtual void StartSDK() = 0;
    virtual void SendEvent(const std::string& name, const Values& values) = 0;

    /// The SDK in use: the installed one, else the outbox stand-in.
    static AppsFlyerSdk& Instance();
    /// Replaces the SDK in use (tests, platform builds); nullptr restores the stand-in.
    static void Install(std::shared_ptr<AppsFlyerSdk> sdk);
};

} // namespace engine
