/*
 * Turns each SDK call into one JSON object and appends it to the analytics outbox, unless another
 * implementation has been installed in the device slot.
 */
#include "engine/platform/AppsFlyerSdk.h"

#include "engine/platform/DeviceSlot.h"

#include <nlohmann/json.hpp>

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
        // Starting from an explicit object makes an empty list come out as {} rather than null. A
        // repeated key keeps its first place and takes the last value: a=1, b=2, a=3 gives a=3,
        // b=2.
        Json object = Json::object();
        for (const auto& [key, value] : values) object[key] = value;
        Write({{"sdk", "AppsFlyer"}, {"call", "sendEvent"}, {"name", name}, {"values", object}});
    }

private:
    static void Write(const Json& line) { AnalyticsOutbox::Append(line.dump()); }
};

} // namespace

AppsFlyerSdk& AppsFlyerSdk::Instance() {
    return DeviceSlot<AppsFlyerSdk>::Get([] { return std::make_shared<OutboxAppsFlyerSdk>(); });
}

void AppsFlyerSdk::Install(std::shared_ptr<AppsFlyerSdk> sdk) { DeviceSlot<AppsFlyerSdk>::Set(std::move(sdk)); }

} // namespace engine
