/*
 * Turns Init, ActivateApp and LogAppEvent calls into one JSON object each and appends it as text
 * to the analytics outbox. The device slot builds this implementation when Instance() finds
 * nothing installed.
 */
#include "engine/platform/FacebookSdk.h"

#include "engine/platform/DeviceSlot.h"

#include <nlohmann/json.hpp>

#include "engine/platform/AnalyticsOutbox.h"

namespace engine {
namespace {
using Json = nlohmann::ordered_json;

// Visiting the variant stores each value under its own JSON type, and the ordered object keeps the
// order in which the parameters are iterated.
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
        // Set before the callback runs, so a handler that checks IsInitialized() finds it true.
        initialized_ = true;
        if (onInitComplete) onInitComplete();
    }
    void ActivateApp() override { Write({{"sdk", "Facebook"}, {"call", "ActivateApp"}}); }
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const AnalyticsParameters& parameters) override {
        Json line = {{"sdk", "Facebook"}, {"call", "LogAppEvent"}, {"name", name}};
        // A missing sum is written as null, so each LogAppEvent line has the same fields.
        line["valueToSum"] = valueToSum ? Json(*valueToSum) : Json(nullptr);
        line["parameters"] = ToJson(parameters);
        Write(line);
    }

private:
    static void Write(const Json& line) { AnalyticsOutbox::Append(line.dump()); }
    bool initialized_ = false;
};

} // namespace

FacebookSdk& FacebookSdk::Instance() {
    return DeviceSlot<FacebookSdk>::Get([] { return std::make_shared<OutboxFacebookSdk>(); });
}

// A null pointer empties the slot, and the next Instance() call then builds the outbox version.
void FacebookSdk::Install(std::shared_ptr<FacebookSdk> sdk) { DeviceSlot<FacebookSdk>::Set(std::move(sdk)); }

} // namespace engine
