/*
 * Keeps one game balance with a gain multiplier and a session total, and turns numbers into short
 * display text. Initialize loads the settings and the stored balance; later changes go through
 * SetCurrencyAmount, which scales, checks, announces and saves in that order.
 */
#include "framework/services/GameCurrencyManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/StaticState.h"
#include "engine/resources/Resources.h"
#include "framework/core/CorvelResourcesPaths.h"
#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/SaveManager.h"
#include "framework/features/OfflineManager.h"
#include "framework/services/NumberFormat.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {
using SaveSystem::SaveManager;
using Utilities::NumberFormat;

namespace {
struct State {
    // Starts with default settings instead of null, so Settings and GetDisplayString can
    // dereference it before Initialize has run.
    std::shared_ptr<const GameCurrencySettings> settings = std::make_shared<GameCurrencySettings>();
    float currencyAmount = 0;
    float currencyMultiplier = 1;
    float sessionCurrencyAmount = 0;
    engine::Event<float, float> onGameCurrencyChange;
};

State& S() { return engine::StaticState<State>::Get(); }
} // namespace

void GameCurrencyManager::Initialize() {
    auto& state = S();
    state.settings = engine::Resources::Load<GameCurrencySettings>(Core::CorvelResourcesPaths::GameCurrencySettings);
    state.currencyMultiplier = 1;
    state.currencyAmount = SaveManager::Load<float>(Core::CorvelSaveKeys::CurrencyAmount, 0.0f);
    // A stored amount from a damaged store must not poison every later sum.
    if (!std::isfinite(state.currencyAmount) || state.currencyAmount < 0) state.currencyAmount = 0;
    OfflineSystem::OfflineManager::OnGoToOffline().Add(&GameCurrencyManager::SaveCurrencyAmount);
}

void GameCurrencyManager::SaveCurrencyAmount() {
    SaveManager::Save<float>(Core::CorvelSaveKeys::CurrencyAmount, S().currencyAmount);
}

float GameCurrencyManager::CurrencyAmount() { return S().currencyAmount; }

// Takes the wanted balance, not a difference, and the multiplier scales only a rise: at 100 with
// multiplier 2, asking for 150 turns the rise of 50 into 100 and gives 200, while asking for 70
// gives 70. Negative requests count as 0.
void GameCurrencyManager::SetCurrencyAmount(float value) {
    auto& state = S();
    if (!std::isfinite(value)) {
        engine::Log::Error("Game currency refused an amount that is not a number");
        return;
    }
    value = std::max(value, 0.0f);
    float delta = value - state.currencyAmount;
    if (delta > 0) delta *= state.currencyMultiplier;
    const float amount = state.currencyAmount + delta;
    // Scaling can overflow, or the multiplier itself may not be finite, so the result is tested
    // before the state is touched.
    if (!std::isfinite(amount) || !std::isfinite(delta)) {
        engine::Log::Error("Game currency refused an amount that is not a number");
        return;
    }
    // Losses count too, making this a net change: a gain of 100 and a spend of 30 leave 70.
    state.sessionCurrencyAmount += delta;
    state.currencyAmount = amount;
    state.onGameCurrencyChange.Invoke(state.currencyAmount, delta);
    SaveCurrencyAmount(); // written as it changes, so a kill loses none of it
}

float GameCurrencyManager::CurrencyMultiplier() { return S().currencyMultiplier; }
void GameCurrencyManager::SetCurrencyMultiplier(float multiplier) { S().currencyMultiplier = multiplier; }

float GameCurrencyManager::SessionCurrencyAmount() { return S().sessionCurrencyAmount; }
void GameCurrencyManager::ResetSessionCurrencyAmount() { S().sessionCurrencyAmount = 0; }

const GameCurrencySettings& GameCurrencyManager::Settings() { return *S().settings; }

engine::Event<float, float>& GameCurrencyManager::OnGameCurrencyChange() { return S().onGameCurrencyChange; }

std::string GameCurrencyManager::GetDisplayString(float number) {
    const auto& rows = S().settings->DisplaySettings();
    // Walks back from the last row and takes the first that fits, so the rows must ascend by
    // amount; otherwise 1,500,000 could stop at a thousands row.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (!(row->amount <= number)) continue;
        // In double: a float quotient loses the tenth above about 10^8 (1.3e9 would show "1.2B").
        const double q = static_cast<double>(number) * 10.0 / static_cast<double>(row->amount);
        // Cut, not rounded, so the text does not overstate the number: 1999 over 1000 gives 19.99,
        // then 19, then 1.9.
        return NumberFormat::Fixed(std::trunc(q) / 10.0, 1, 1) + row->suffix;
    }
    // Reached when no row fits. Numbers from 0.1 to just under 1 keep one decimal, such as 0.5;
    // the others, such as 0.05 or 42, get none.
    if (number < 0.1f || std::fabs(number) >= 1.0f) return NumberFormat::Fixed(number, 0, 0);
    return NumberFormat::Fixed(number, 1, 1);
}

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
