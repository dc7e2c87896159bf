/*
 * Keeps the coins of won levels in one save entry until they are paid. GameOverState records them,
 * and GameController calls PayLeftover at scene start. Stored values are read through Amount,
 * which turns a negative one into zero.
 */
#include "game/flow/PendingReward.h"

#include "engine/save/SaveBatch.h"
#include "framework/core/SaveManager.h"
#include "framework/services/CurrencyManager.h"
#include "framework/services/CurrencySettings.h"
#include "game/flow/GameData.h"

namespace Kestrun::Scripts::Systems::Gameplay {
using Corvel::Scripts::Systems::SaveSystem::SaveManager;
namespace Currencies = Corvel::Scripts::Systems::GameCurrencySystem;

void PendingReward::Record(std::int32_t coins) {
    if (coins <= 0) return;
    // Added in 64 bits so that the sum stops at INT32_MAX instead of overflowing: 2147483640 and
    // 100 store 2147483647.
    const std::int64_t total = static_cast<std::int64_t>(Amount()) + coins;
    SaveManager::Save<std::int32_t>(SaveKeys::PendingReward,
                                    total > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(total));
}

std::int32_t PendingReward::Amount() {
    const std::int32_t coins = SaveManager::Load<std::int32_t>(SaveKeys::PendingReward, 0);
    return coins > 0 ? coins : 0;
}

void PendingReward::Take(std::int32_t coins) {
    // Taking more than is stored empties the entry: 50 less 80 is -30, so the key is deleted.
    const std::int32_t left = Amount() - (coins > 0 ? coins : 0);
    if (left > 0)
        SaveManager::Save<std::int32_t>(SaveKeys::PendingReward, left);
    else
        SaveManager::Delete(SaveKeys::PendingReward);
}

void PendingReward::PayLeftover() {
    const std::int32_t coins = Amount();
    Currencies::CurrencySettings* currency = Currencies::CurrencyManager::Get(Currencies::CurrencyType::Default);
    // Without a default currency the entry stays saved for a later call.
    if (coins <= 0 || !currency) return;
    engine::SaveBatch batch; // the balance and the emptied reward reach the file together
    currency->SetValue(currency->Value() + static_cast<float>(coins));
    Take(coins);
}

} // namespace Kestrun::Scripts::Systems::Gameplay
