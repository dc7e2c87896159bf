#include "engine/platform/AppMetricaSdk.h"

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

// Writes what the SDK would send; the service key stays inside.
class OutboxAppMetricaSdk final : public AppMetricaSdk {
public:
    void Activate(const std::string&) override { Write({{"sdk", "AppMetrica"}, {"call", "Activate"}}); }
    void ReportEvent(const std::string& name, const AnalyticsParameters& parameters) override {
        Write({{"sdk", "AppMetrica"}, {"call", "ReportEvent"}, {"name", name}, {"parameters", ToJson(parameters)}});
    }
    void SendEventsBuffer() override { Write({{"sdk", "AppMetrica"}, {"call", "SendEventsBuffer"}}); }

private:
    static void Write(const Json& line) { AnalyticsOutbox::Append(line.dump()); }
};

std::shared_ptr<AppMetricaSdk>& Installed() {
    static std::shared_ptr<AppMetricaSdk> sdk;
    return sdk;
}
void Reset() { Installed().reset(); }
} // namespace

AppMetricaSdk& AppMetricaSdk::Instance() {
    auto& sdk = Installed();
    if (!sdk) Install(std::make_shared<OutboxAppMetricaSdk>());
    return *sdk;
}

void AppMetricaSdk::Install(std::shared_ptr<AppMetricaSdk> sdk) {
    Statics::Register(&Reset);
    Installed() = std::move(sdk);
}

} // namespace engine
