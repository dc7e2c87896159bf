#include "engine/platform/AppMetricaSdk.h"

#include "engine/platform/DeviceSlot.h"

#include <nlohmann/json.hpp>

#include "engine/platform/AnalyticsOutbox.h"

namespace engine {
namespace {
using Json = nlohmann::ordered_json;

Json ToJson(const AnalyticsParameters& parameters) {
    Json object = Json::object();
    for (const auto& [key, value] : parameters) std::visit([&, &k = key](const auto& v) { object[k] = v; }, value);
    return object;
}

// Writes what the SDK would send; the service key stays inside.
class OutboxAppMetricaSdk final : public AppMetricaSdk {
public:
    void Activate(const std::string&) override { Write({{"sdk", "AppMetrica"}, {"call", "Activate"}}); }
    void ReportEvent(const std::string& name, const AnalyticsParameters& parameters) override {
        Write({{"sdk", "AppMetrica"}, {"call", "ReportEvent"}, {"name", name}, {"parameters", ToJson(parameters)}});
    }
    // Sending the buffer is what makes events safe from a crash: here, on disk.
    void SendEventsBuffer() override {
        Write({{"sdk", "AppMetrica"}, {"call", "SendEventsBuffer"}});
        AnalyticsOutbox::Sync();
    }

private:
    static void Write(const Json& line) { AnalyticsOutbox::Append(line.dump()); }
};

} // namespace

AppMetricaSdk& AppMetricaSdk::Instance() {
    return DeviceSlot<AppMetricaSdk>::Get([] { return std::make_shared<OutboxAppMetricaSdk>(); });
}

void AppMetricaSdk::Install(std::shared_ptr<AppMetricaSdk> sdk) { DeviceSlot<AppMetricaSdk>::Set(std::move(sdk)); }

} // namespace engine
