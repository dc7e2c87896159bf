/*
 * Owns the two maps from message type to channel and ties their clearing to the engine's static
 * reset. Each map is built on first use, so handlers can subscribe before the launch initialiser
 * has run.
 */
#include "framework/core/PubSubManager.h"

#include "engine/core/Statics.h"
#include "framework/core/CorvelCore.h"

namespace Corvel::Scripts::Systems::PubSubSystem {

namespace {
// Registers the reset the first time either map is touched, and only then: Publish must stay cheap.
bool RegisterResetOnce(void (*reset)()) {
    engine::Statics::Register(reset);
    return true;
}
} // namespace

PubSubManager::Map& PubSubManager::Parameterized() {
    static Map map;
    static const bool registered = RegisterResetOnce(&PubSubManager::Reset);
    (void)registered;
    return map;
}

PubSubManager::Map& PubSubManager::NonParameterized() {
    static Map map;
    static const bool registered = RegisterResetOnce(&PubSubManager::Reset);
    (void)registered;
    return map;
}

void PubSubManager::Initialize() {
    engine::Statics::Register(&PubSubManager::Reset);
    // RegisterRoutineListener and PublishRoutineEvent go through this pointer, so they need
    // Initialize to have run, and to run again after a Reset.
    routinesManager = Core::CorvelCore::InitializeManagerBehaviour<PubSubManagerBehaviour>();
}

void PubSubManager::Reset() {
    Parameterized().clear();
    NonParameterized().clear();
    routinesManager = nullptr;
}

} // namespace Corvel::Scripts::Systems::PubSubSystem
