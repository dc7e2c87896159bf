#include "content/Program.h"

#include "content/FadeTemplates.h"
#include "content/GameMeshes.h"
#include "content/LaunchTable.h"
#include "content/UpgradeTemplates.h"
#include "engine/core/Scene.h"
#include "engine/core/Statics.h"
#include "engine/platform/AppMetricaActivation.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveBatch.h"
#include "engine/save/SaveStore.h"
#include "framework/core/CorvelCore.h"
#include "framework/features/debugging/ConsoleDefaultActionsAndVariables.h"
#include "framework/services/GameCurrencyManager.h"

namespace Kestrun::Content {

void RegisterGameScene();

void Program::RegisterContent() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::AppMetricaActivation::RegisterTemplate();
    RegisterFadeTemplates();
    RegisterUpgradeTemplates();
    GameMeshes::Register();
    using Corvel::Scripts::Systems::GameCurrencySystem::GameCurrencyManager;
    Corvel::Scripts::Systems::DebuggingSystem::ConsoleDefaultActionsAndVariables::ConnectGameCurrency(
        &GameCurrencyManager::CurrencyAmount, &GameCurrencyManager::SetCurrencyAmount);
    RegisterGameScene();
}

void Program::Boot(const std::string& dataDirectory) {
    RegisterContent();
    engine::SaveStore::OpenDefault(dataDirectory.empty() ? engine::SaveStore::DefaultDirectory() : dataDirectory);
    // The services set their saved defaults as they start: one write for all of them. It need not
    // hold up the first frame with syncs: a crash that lost the defaults leaves them to be written
    // again at the next start. The window syncs them once the first frame is presented; any later
    // write or closing the store does too.
    engine::SaveBatch batch(engine::SaveStore::Durability::Deferred);
    Corvel::Scripts::Core::CorvelCore::Initialize(LaunchInitialisers());
}

void Program::EnterGameScene() { engine::SceneManager::Load(GameScene); }

void Program::ResetServices() {
    engine::Statics::ResetAll();
    engine::Resources::ClearCache();
}

} // namespace Kestrun::Content
