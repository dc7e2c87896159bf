/*
 * Wires the developer console to the game: one action wipes the save and quits, and two integer
 * variables act through change handlers. Money changes go through a getter and setter supplied by
 * ConnectGameCurrency, while level changes are published as an event. The two functions are looked
 * up at the time of use, so connecting may come before or after Initialize.
 */
#include "framework/features/debugging/ConsoleDefaultActionsAndVariables.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/debug/ConsoleVariable.h"
#include "engine/debug/DebugConsole.h"
#include "engine/platform/PlatformDevice.h"
#include "framework/core/LevelSetEvent.h"
#include "framework/core/PubSubManager.h"
#include "framework/core/SaveManager.h"

namespace Corvel::Scripts::Systems::DebuggingSystem {
namespace {
// Fixed identities, so a second Initialize replaces the watchers instead of doubling them.
const engine::HandlerKey kMoneyWatcher = engine::HandlerKey::NewToken();
const engine::HandlerKey kLevelWatcher = engine::HandlerKey::NewToken();
} // namespace

engine::ConsoleVariable& ConsoleDefaultActionsAndVariables::MoneyAmount() {
    return engine::DebugConsole::IntVariable(MoneyAmountName, 0);
}

engine::ConsoleVariable& ConsoleDefaultActionsAndVariables::Level() {
    return engine::DebugConsole::IntVariable(LevelName, 0);
}

void ConsoleDefaultActionsAndVariables::ConnectGameCurrency(std::function<float()> amount,
                                                            std::function<void(float)> set) {
    // Registered here as well as in Initialize, so the stored functions are covered whichever of
    // the two runs first.
    engine::Statics::Register(&ConsoleDefaultActionsAndVariables::Reset);
    currencyAmount = std::move(amount);
    setCurrencyAmount = std::move(set);
}

void ConsoleDefaultActionsAndVariables::Reset() {
    currencyAmount = nullptr;
    setCurrencyAmount = nullptr;
}

void ConsoleDefaultActionsAndVariables::Initialize() {
    engine::Statics::Register(&ConsoleDefaultActionsAndVariables::Reset);
    engine::DebugConsole::AddAction(ResetGameActionName, &ConsoleDefaultActionsAndVariables::ResetGame);
    auto& money = MoneyAmount();
    money.OnChanged.Remove(kMoneyWatcher);
    money.OnChanged.Add(kMoneyWatcher, &ConsoleDefaultActionsAndVariables::AddMoney);
    auto& level = Level();
    level.OnChanged.Remove(kLevelWatcher);
    level.OnChanged.Add(kLevelWatcher, &ConsoleDefaultActionsAndVariables::SetLevel);
    // "Money Amount" adds to this amount, so the console shows it beside the variable.
    engine::DebugConsole::AddReadout(GameCurrencyReadoutName, [] {
        // Tested on each call, because the currency may be connected after the readout is added
        // and Reset empties it again.
        if (!currencyAmount) return std::string("not connected");
        char text[32];
        // %g keeps six significant digits, so 1234567 shows as 1.23457e+06.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(currencyAmount()));
        return std::string(text);
    });
}

void ConsoleDefaultActionsAndVariables::ResetGame() {
    SaveSystem::SaveManager::DeleteAll();
    engine::PlatformDevice::Current().Quit();
}

void ConsoleDefaultActionsAndVariables::AddMoney(engine::ConsoleVariable& variable) {
    // Both functions are required, since the new total is computed from the current one.
    if (!currencyAmount || !setCurrencyAmount) {
        engine::Log::Error(std::string("Console variable \"") + MoneyAmountName +
                           "\" changed but no game currency is connected");
        return;
    }
    // The setter receives the new total, not the difference: with 100 held, a change to 50 sets
    // 150, and a later change to 20 sets 170.
    setCurrencyAmount(currencyAmount() + static_cast<float>(variable.IntValue()));
}

void ConsoleDefaultActionsAndVariables::SetLevel(engine::ConsoleVariable& variable) {
    PubSubSystem::PubSubManager::Publish(PubSubSystem::LevelSetEvent{variable.IntValue()});
}

} // namespace Corvel::Scripts::Systems::DebuggingSystem
