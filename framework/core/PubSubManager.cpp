#include "framework/core/PubSubManager.h"

#include "engine/core/Statics.h"
#include "framework/core/CorvelCore.h"

namespace Corvel::Scripts::Systems::PubSubSystem {

PubSubManager::Map& PubSubManager::Parameterized() {
    static Map map;
    engine::Statics::Register(&PubSubManager::Reset);
    return map;
}

PubSubManager::Map& PubSubManager::NonParameterized() {
    static Map map;
    return map;
}

void PubSubManager::Initialize() {
    engine::Statics::Register(&PubSubManager::Reset);
    routinesManager = Core::CorvelCore::InitializeManagerBehaviour<PubSubManagerBehaviour>();
}

void PubSubManager::Reset() {
    Parameterized().clear();
    NonParameterized().clear();
    routinesManager = nullptr;
}

} // namespace Corvel::Scripts::Systems::PubSubSystem
