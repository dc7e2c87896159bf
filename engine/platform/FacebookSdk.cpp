#include "engine/platform/FacebookSdk.h"

#include <nlohmann/json.hpp>

#include "engine/core/Statics.h"
#include "engine/platform/AnalyticsOutbox.h"

namespace engine {
namespace {
using Json = nlohmann::ordered_json;

Json ToJson(const AnalyticsParameters& parameters) {
    Json object = Json::object();
    for (const auto& [key, value] : parameters) std::visit([&, &k = key](const auto& v) { object[k] = v; }, value);
    return object;
}

// Writes what the SDK would send; initialisation completes at once.
class OutboxFacebookSdk final : public FacebookSdk {
public:
    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete) override {
        Write({{"sdk", "Facebook"}, {"call", "Init"}});
        initialized_ = true;
        if (onInitComplete) onInitComplete();
    }
    void ActivateApp() override { Write({{"sdk", "Facebook"}, {"call", "ActivateApp"}}); }
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const AnalyticsParameters& parameters) override {
        Json line = {{"sdk", "Facebook"}, {"call", "LogAppEvent"}, {"name", name}};
        line["valueToSum"] = valueToSum ? Json(*valueToSum) : Json(nullptr);
        line["parameters"] = ToJson(parameters);
        Write(line);
    }

private:
    static void Write(const Json& line) { AnalyticsOutbox::Append(line.dump()); }
    bool initialized_ = false;
};

std::shared_ptr<FacebookSdk>& Installed() {
    static std::shared_ptr<FacebookSdk> sdk;
    return sdk;
}
void Reset() { Installed().reset(); }
} // namespace

FacebookSdk& FacebookSdk::Instance() {
    auto& sdk = Installed();
    if (!sdk) Install(std::make_shared<OutboxFacebookSdk>());
    return *sdk;
}

void FacebookSdk::Install(std::shared_ptr<FacebookSdk> sdk) {
    Statics::Register(&Reset);
    Installed() = std::move(sdk);
}

} // namespace engine
