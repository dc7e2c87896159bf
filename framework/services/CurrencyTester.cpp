/*
 * Looks up a currency by type and passes it a test amount through the animated add, starting from
 * a chosen object or from the owner.
 */
#include "framework/services/CurrencyTester.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/services/CurrencyAnimation.h"
#include "framework/services/CurrencyManager.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {

void CurrencyTester::SpawnCoins() {
    if (!engine::Engine::TryCurrent()) return;
    CurrencySettings* currency = CurrencyManager::Get(currencyType);
    if (!currency) {
        engine::Log::Error("Currency tester has no currency of type " + CurrencyTypeName(currencyType));
        return;
    }
    const engine::SceneObject& from = fromPoint ? *fromPoint.Get() : Owner();
    // A zero or negative amount never flies: AddCurrencyAnimated applies it to the value directly,
    // so -100 takes 100 away.
    currency->AddCurrencyAnimated(static_cast<float>(amount), CurrencyAnimation::WorldPositionOf(from));
}

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
