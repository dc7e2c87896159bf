/*
 * Builds the level-end parameter list from the event's public fields, so they must be filled in
 * before the call.
 */
#include "framework/services/LevelFinishEvent.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

engine::AnalyticsParameters LevelFinishEvent::GetEventParameters() const {
    return {{"level_number", LevelNumber}, {"level_count", LevelCount},  {"result", Result}, {"time", Time},
            {"progress", Progress},        {"level_random", LevelRandom}};
}

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
