#pragma once
#include <string>

#include "engine/core/Event.h"
#include "framework/core/InvokeOnAppLaunch.h"
#include "framework/services/GameCurrencySettings.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {

/// The single game currency: one amount that never goes below 0, a multiplier on gains, a tally
/// since the last reset, and the number formatter of every coin text. The amount is written at
/// every change and again when the application goes offline.
class GameCurrencyManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() {
        return {"GameCurrencyManager", &Initialize, {{"PubSubManager", "OfflineManager"}}};
    }

    static float CurrencyAmount();
    /// Assigns max(value, 0); a gain is multiplied by CurrencyMultiplier, a loss is not. Adds the
    /// applied delta to SessionCurrencyAmount and raises OnGameCurrencyChange(amount, delta).
    /// A value that is not a finite number (or a gain that overflows) is refused and reported.
    static void SetCurrencyAmount(float value);

    static float CurrencyMultiplier();
    static void SetCurrencyMultiplier(float multiplier);

    /// Sum of the applied deltas since the last ResetSessionCurrencyAmount (not persisted).
    static float SessionCurrencyAmount();
    static void ResetSessionCurrencyAmount();

    /// The text of a coin amount: "0", "0.5", "13", or with the suffix table "1.9K" (scaled
    /// values are truncated to one decimal, never rounded up).
    static std::string GetDisplayString(float number);

    static const GameCurrencySettings& Settings();

    /// (amount, deltaAmount) after every assignment of the amount.
    static engine::Event<float, float>& OnGameCurrencyChange();

private:
    static void Initialize();
    static void SaveCurrencyAmount();
};

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
