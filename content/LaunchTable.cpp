#include "content/LaunchTable.h"

#include "framework/core/PoolingManager.h"
#include "framework/core/PubSubManager.h"
#include "framework/services/VibrationManager.h"
#include "game/flow/GameData.h"

namespace Kestrun::Content {

std::vector<Corvel::Scripts::Core::LaunchInitialiser> LaunchInitialisers() {
    using namespace Corvel::Scripts::Systems;
    // Declaration order of the classes; the bootstrap orders them by their dependencies.
    return {
        Scripts::Systems::Gameplay::GameData::LaunchInitialiser(),
        VibrationSystem::VibrationManager::LaunchInitialiser(),
        PubSubSystem::PubSubManager::LaunchInitialiser(),
        PoolingSystem::PoolingManager::LaunchInitialiser(),
    };
}

} // namespace Kestrun::Content
