/*
 * Builds the level-start parameter list from whatever the public fields hold at the call.
 */
#include "framework/services/LevelStartEvent.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

engine::AnalyticsParameters LevelStartEvent::GetEventParameters() const {
    return {{"level_number", LevelNumber}, {"level_count", LevelCount}, {"level_random", LevelRandom}};
}

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
