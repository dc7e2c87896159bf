#include "engine/platform/AppsFlyerSdk.h"

#include <nlohmann/json.hpp>

#include "engine/core/Statics.h"
#include "engine/platform/AnalyticsOutbox.h"

namespace engine {
namespace {
using Json = nlohmann::ordered_json;

// Writes what the SDK would send; the developer key stays inside.
class OutboxAppsFlyerSdk final : public AppsFlyerSdk {
public:
    void InitSDK(const std::string&, const std::string& appId) override {
        Write({{"sdk", "AppsFlyer"}, {"call", "initSDK"}, {"appId", appId}});
    }
    void StartSDK() override { Write({{"sdk", "AppsFlyer"}, {"call", "startSDK"}}); }
    void SendEvent(const std::string& name, const Values& values) override {
        Json object = Json::object();
        for (const auto& [key, value] : values) object[key] = value;
        Write({{"sdk", "AppsFlyer"}, {"call", "sendEvent"}, {"name", name}, {"values", object}});
    }

private:
    static void Write(const Json& line) { AnalyticsOutbox::Append(line.dump()); }
};

std::shared_ptr<AppsFlyerSdk>& Installed() {
    static std::shared_ptr<AppsFlyerSdk> sdk;
    return sdk;
}
void Reset() { Installed().reset(); }
} // namespace

AppsFlyerSdk& AppsFlyerSdk::Instance() {
    auto& sdk = Installed();
    if (!sdk) Install(std::make_shared<OutboxAppsFlyerSdk>());
    return *sdk;
}

void AppsFlyerSdk::Install(std::shared_ptr<AppsFlyerSdk> sdk) {
    Statics::Register(&Reset);
    Installed() = std::move(sdk);
}

} // namespace engine
