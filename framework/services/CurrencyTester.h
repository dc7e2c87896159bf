#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/services/CurrencyType.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {

/// Developer aid: adds an amount with flying elements from a point, on request.
class CurrencyTester : public engine::Component {
public:
    GameCurrencySystem::CurrencyType currencyType = GameCurrencySystem::CurrencyType::Default;
    std::int32_t amount = 100;
    /// Where the elements fly from; this object when left empty.
    engine::Ref<engine::SceneObject> fromPoint;

    /// Adds `amount` animated to the currency; only while the game runs.
    void SpawnCoins();
};

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
