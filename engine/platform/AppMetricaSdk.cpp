#include "engine/platform/AppMetricaSdk.h"

#include "engine/platform/DeviceSlot.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonWriter.h"
#include "engine/platform/AnalyticsOutbox.h"

namespace engine {
namespace {
using Json = nlohmann::ordered_json;

// Each call's line is written into one kept text, so reporting an event during play (a level's
// end) does not touch the heap. It reads as the document below would dump.
std::string& Line() {
    static std::string line = [] {
        std::string text;
        text.reserve(AnalyticsOutbox::LineRoom);
        return text;
    }();
    return line;
}

void Head(JsonWriter& w, const char* call) {
    w.BeginObject();
    w.Key("sdk");
    w.String("AppMetrica");
    w.Key("call");
    w.String(call);
}

// False when the parameters repeat a key (the document keeps the last value in the first place).
bool WriteParameters(JsonWriter& w, const AnalyticsParameters& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (parameters[i].first == parameters[j].first) return false;
    w.BeginObject();
    for (const auto& [key, value] : parameters) {
        w.Key(key);
        if (const auto* n = std::get_if<std::int32_t>(&value))
            w.Int(*n);
        else if (const auto* b = std::get_if<bool>(&value))
            w.Bool(*b);
        else
            w.String(std::get<std::string>(value));
    }
    w.EndObject();
    return true;
}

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
        JsonWriter w(Line());
        Head(w, "ReportEvent");
        w.Key("name");
        w.String(name);
        w.Key("parameters");
        if (WriteParameters(w, parameters) && w.Ok()) {
            w.EndObject();
            AnalyticsOutbox::Append(Line());
            return;
        }
        Write({{"sdk", "AppMetrica"}, {"call", "ReportEvent"}, {"name", name}, {"parameters", ToJson(parameters)}});
    }
    // Sending the buffer is what makes events safe from a crash: here, on disk.
    void SendEventsBuffer() override {
        JsonWriter w(Line());
        Head(w, "SendEventsBuffer");
        w.EndObject();
        AnalyticsOutbox::Append(Line());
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
