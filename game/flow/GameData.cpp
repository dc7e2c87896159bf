/*
 * Creates the shared level counters and loads the settings at launch, and drops them again on
 * reset.
 */
#include "game/flow/GameData.h"

#include "engine/core/Statics.h"
#include "engine/resources/Resources.h"

namespace Kestrun::Scripts::Systems::Gameplay {

void GameData::Initialize() {
    engine::Statics::Register(&GameData::Reset);
    CurrentLevel = std::make_unique<ValueTracker>(SaveKeys::CurrentLevel, 1);
    TotalLevelStarted = std::make_unique<ValueTracker>(SaveKeys::TotalLevelsStarted, 0);
    gameSettings = engine::Resources::Load<Gameplay::GameSettings>("Game Settings");
}

void GameData::Reset() {
    CurrentLevel.reset();
    TotalLevelStarted.reset();
    // Replaced by defaults instead of being cleared, because GameSettings() dereferences this
    // pointer.
    gameSettings = std::make_shared<Gameplay::GameSettings>();
}

} // namespace Kestrun::Scripts::Systems::Gameplay
