#include "content/LaunchTable.h"

#include "framework/core/PubSubManager.h"
#include "game/flow/GameData.h"

namespace Kestrun::Content {

std::vector<Corvel::Scripts::Core::LaunchInitialiser> LaunchInitialisers() {
    using namespace Corvel::Scripts::Systems;
    return {
        Scripts::Systems::Gameplay::GameData::LaunchInitialiser(),
        PubSubSystem::PubSubManager::LaunchInitialiser(),
    };
}

} // namespace Kestrun::Content
