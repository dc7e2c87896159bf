/*
 * Gathers analytics events as the game sends them and puts them, with a level's outcome, into one
 * line of JSON. The subscription made in the constructor appends to a shared list; Line reads that
 * list without emptying it, so Clear must be called between levels or the next line repeats old
 * events.
 */
#include "app/LevelReport.h"

#include <nlohmann/json.hpp>

#include "app/LevelRun.h"
#include "engine/platform/AnalyticsParameters.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/IAnalyticsEvent.h"

namespace kestrun_app {
namespace AnalyticsSystem = Corvel::Scripts::Systems::AnalyticsSystem;
using json = nlohmann::ordered_json;

namespace {
json Value(const engine::AnalyticsValue& v) {
    // Each alternative goes through json's own conversion, so its JSON type follows its C++ type.
    return std::visit([](const auto& x) { return json(x); }, v);
}
} // namespace

struct LevelReport::Events {
    // Starts as an array so that a level without events prints [] and not null.
    json list = json::array();
};

LevelReport::LevelReport() : events_(std::make_shared<Events>()) {
    // The service outlives this report: it must not write into a report that is gone.
    std::weak_ptr<Events> weak = events_;
    AnalyticsSystem::AnalyticsManager::Subscribe<AnalyticsSystem::IAnalyticsEvent>(
        [weak](const AnalyticsSystem::IAnalyticsEvent& e) {
            auto events = weak.lock();
            if (!events) return;
            json parameters = json::object();
            for (const auto& [key, value] : e.GetEventParameters()) parameters[key] = Value(value);
            events->list.push_back(json{{"name", e.GetEventName()}, {"parameters", parameters}});
        });
}

void LevelReport::Clear() { events_->list = json::array(); }

std::string LevelReport::Line(int level, const LevelOutcome& outcome) const {
    // The ordered json type keeps keys in the order they are assigned here.
    json line;
    line["level"] = level;
    line["result"] = outcome.result;
    line["survivors"] = outcome.survivors;
    line["coins"] = outcome.coins;
    line["seconds"] = outcome.Seconds();
    line["frames"] = outcome.frames;
    line["events"] = events_->list;
    return line.dump();
}

} // namespace kestrun_app
