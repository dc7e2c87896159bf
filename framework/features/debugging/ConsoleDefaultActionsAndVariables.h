#pragma once
#include <functional>

#include "framework/core/InvokeOnAppLaunch.h"

namespace engine {
class ConsoleVariable;
}

namespace Corvel::Scripts::Systems::DebuggingSystem {

/// The developer console's standard entries: the action "Reset Game (Restart Required)" and the
/// variables "Money Amount" (added to the game currency on every change) and "Level" (announced
/// as a LevelSetEvent on every change).
class ConsoleDefaultActionsAndVariables {
public:
    static Core::LaunchInitialiser LaunchInitialiser() {
        return {"ConsoleDefaultActionsAndVariables", &Initialize, {{"InputManager"}}};
    }

    static constexpr const char* ResetGameActionName = "Reset Game (Restart Required)";
    static constexpr const char* MoneyAmountName = "Money Amount";
    static constexpr const char* LevelName = "Level";
    /// The readout of the game currency that "Money Amount" adds to.
    static constexpr const char* GameCurrencyReadoutName = "Game currency";

    static engine::ConsoleVariable& MoneyAmount();
    static engine::ConsoleVariable& Level();

    /// How "Money Amount" reaches the game currency: its amount and its setter (which applies the
    /// currency multiplier to gains). The currency service's owner connects it at start-up.
    static void ConnectGameCurrency(std::function<float()> currencyAmount,
                                    std::function<void(float)> setCurrencyAmount);

    /// Deletes the whole save store, then asks the application to quit.
    static void ResetGame();

private:
    static void Initialize();
    static void Reset();
    static void AddMoney(engine::ConsoleVariable& variable);
    static void SetLevel(engine::ConsoleVariable& variable);

    static inline std::function<float()> currencyAmount;
    static inline std::function<void(float)> setCurrencyAmount;
};

} // namespace Corvel::Scripts::Systems::DebuggingSystem
