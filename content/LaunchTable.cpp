/*
 * Gathers the launch initialisers of the game's data and of the framework's managers into one
 * list, which Program::Boot hands to the bootstrap. Each class supplies its own entry through a
 * static LaunchInitialiser(), and no state is kept here between calls. Boot opens the save store
 * before it asks for the list, because the services set their saved defaults as they start.
 */
#include "content/LaunchTable.h"

#include "framework/core/PoolingManager.h"
#include "framework/core/PubSubManager.h"
#include "framework/features/OfflineManager.h"
#include "framework/features/ScoreManager.h"
#include "framework/features/UpgradesManager.h"
#include "framework/features/audio/AudioManager.h"
#include "framework/features/creative/CreativeManager.h"
#include "framework/features/debugging/ConsoleDefaultActionsAndVariables.h"
#include "framework/features/graphics/GraphicsManager.h"
#include "framework/features/input/InputManager.h"
#include "framework/features/storereview/StoreReviewManager.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/AppMetricaManager.h"
#include "framework/services/AppsFlyerManager.h"
#include "framework/services/CurrencyManager.h"
#include "framework/services/FacebookManager.h"
#include "framework/services/FadeGameManager.h"
#include "framework/services/GameCurrencyManager.h"
#include "framework/services/VibrationManager.h"
#include "game/flow/GameData.h"

namespace Kestrun::Content {

// The vector is returned by value, so the caller owns it and each call builds a new one. Boot
// passes on just what is listed, so a new service needs an entry here as well as its include. The
// using-directive opens the framework's Systems namespace; GameData belongs to the game's own, so
// it is spelled from Scripts::Systems, which resolves inside Kestrun.
std::vector<Corvel::Scripts::Core::LaunchInitialiser> LaunchInitialisers() {
    using namespace Corvel::Scripts::Systems;
    // Declaration order of the classes; the bootstrap orders them by their dependencies.
    return {
        Scripts::Systems::Gameplay::GameData::LaunchInitialiser(),
        VibrationSystem::VibrationManager::LaunchInitialiser(),
        UpgradesSystem::UpgradesManager::LaunchInitialiser(),
        StoreReviewSystem::StoreReviewManager::LaunchInitialiser(),
        ScoreSystem::ScoreManager::LaunchInitialiser(),
        PubSubSystem::PubSubManager::LaunchInitialiser(),
        PoolingSystem::PoolingManager::LaunchInitialiser(),
        OfflineSystem::OfflineManager::LaunchInitialiser(),
        InputSystem::InputManager::LaunchInitialiser(),
        GraphicsSystem::GraphicsManager::LaunchInitialiser(),
        FadeGameSystem::FadeGameManager::LaunchInitialiser(),
        GameCurrencySystem::CurrencyManager::LaunchInitialiser(),
        GameCurrencySystem::GameCurrencyManager::LaunchInitialiser(),
        CreativeSystem::CreativeManager::LaunchInitialiser(),
        DebuggingSystem::ConsoleDefaultActionsAndVariables::LaunchInitialiser(),
        AudioSystem::AudioManager::LaunchInitialiser(),
        AnalyticsSystem::AnalyticsManager::LaunchInitialiser(),
        AnalyticsSystem::AppMetricaManager::LaunchInitialiser(),
        AnalyticsSystem::AppsFlyerManager::LaunchInitialiser(),
        AnalyticsSystem::FacebookManager::LaunchInitialiser(),
    };
}

} // namespace Kestrun::Content
