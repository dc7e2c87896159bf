/*
 * Checks the default entries of the debug console: a money variable, a level variable, a currency
 * readout and the reset action. A change to a variable runs a watcher that passes the value on,
 * either to the connected currency or as a published level event. The fixture launches the
 * managers first and then connects a fake currency through a getter and a setter, so tests can
 * compare its amount with what was typed.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/debug/ConsoleVariable.h"
#include "engine/debug/DebugConsole.h"
#include "engine/platform/HeadlessPlatformDevice.h"
#include "engine/save/SaveStore.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/LevelSetEvent.h"
#include "framework/core/PubSubManager.h"
#include "framework/features/debugging/ConsoleDefaultActionsAndVariables.h"
#include "framework/features/input/InputManager.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Core::CorvelCore;
using Corvel::Scripts::Systems::DebuggingSystem::ConsoleDefaultActionsAndVariables;
using Corvel::Scripts::Systems::InputSystem::InputManager;
using Corvel::Scripts::Systems::PubSubSystem::LevelSetEvent;
using Corvel::Scripts::Systems::PubSubSystem::PubSubManager;

// Stands in for the game currency: gains are multiplied, the amount never goes below zero.
struct FakeCurrency {
    float amount = 0;
    float multiplier = 1;
    void Set(float value) {
        // Only the gain is multiplied, not the whole value: with amount 10 and multiplier 2,
        // setting 15 gives 10 + 5 * 2 = 20. A loss is taken as it is, and setting -3 gives 0.
        const float delta = value - amount;
        amount = std::max(0.0f, delta > 0 ? amount + delta * multiplier : value);
    }
};

class ConsoleDefaultsTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        CorvelCore::Initialize({PubSubManager::LaunchInitialiser(), InputManager::LaunchInitialiser(),
                                ConsoleDefaultActionsAndVariables::LaunchInitialiser()});
        // Both lambdas hold a pointer to the fixture and reach its currency member, so they are
        // valid only as long as this test object lives.
        ConsoleDefaultActionsAndVariables::ConnectGameCurrency([this] { return currency.amount; },
                                                               [this](float v) { currency.Set(v); });
    }
    FakeCurrency currency;
};

// The variable shows what was typed; the readout beside it shows what it added to, as it is now.
TEST_F(ConsoleDefaultsTest, TheGameCurrencyReadoutShowsTheAmountOfTheMoment) {
    const engine::DebugConsole::Readout* readout = nullptr;
    for (const auto& r : engine::DebugConsole::Readouts())
        if (r.name == ConsoleDefaultActionsAndVariables::GameCurrencyReadoutName) readout = &r;
    ASSERT_NE(readout, nullptr);
    currency.amount = 10;
    EXPECT_EQ(readout->value(), "10");
    // The typed 50 is added to the 10 already there, so the readout says 60 while the variable
    // itself holds 50.
    ConsoleDefaultActionsAndVariables::MoneyAmount().SetIntValue(50);
    EXPECT_EQ(readout->value(), "60");
    // Written straight to the currency, past the console, so the readout can follow only by asking
    // the getter on each call.
    currency.amount = 12.5f;
    EXPECT_EQ(readout->value(), "12.5");
}

TEST_F(ConsoleDefaultsTest, MoneyAmountAddsItsValueOnEveryChange) {
    auto& money = ConsoleDefaultActionsAndVariables::MoneyAmount();
    EXPECT_EQ(money.Name(), "Money Amount");
    EXPECT_EQ(money.IntValue(), 0);
    currency.amount = 10;
    money.SetIntValue(50);
    EXPECT_FLOAT_EQ(currency.amount, 60);
    money.SetIntValue(50); // not a change
    EXPECT_FLOAT_EQ(currency.amount, 60);
    // A smaller value is still added: 60 + 5 = 65. The variable is an amount to give, not a
    // balance to set.
    money.SetIntValue(5);
    EXPECT_FLOAT_EQ(currency.amount, 65);
}

TEST_F(ConsoleDefaultsTest, MoneyAmountWithoutACurrencyIsReported) {
    // Undoes the connection made in SetUp; the change must then leave one log entry naming the
    // variable instead of calling an empty function.
    ConsoleDefaultActionsAndVariables::ConnectGameCurrency(nullptr, nullptr);
    engine::LogCapture log;
    ConsoleDefaultActionsAndVariables::MoneyAmount().SetIntValue(7);
    EXPECT_EQ(log.Count("Money Amount"), 1);
}

TEST_F(ConsoleDefaultsTest, LevelIsAnnouncedOnEveryChange) {
    std::vector<int> announced;
    // Events are collected in order, so the drop from 12 to 3 shows that a lower level is
    // announced too.
    PubSubManager::RegisterListener<LevelSetEvent>([&](const LevelSetEvent& e) { announced.push_back(e.Level); });
    auto& level = ConsoleDefaultActionsAndVariables::Level();
    EXPECT_EQ(level.Name(), "Level");
    level.SetIntValue(12);
    level.SetIntValue(3);
    EXPECT_EQ(announced, (std::vector<int>{12, 3}));
}

TEST_F(ConsoleDefaultsTest, ResetGameDeletesTheSaveStoreAndQuits) {
    // The headless device records the request to quit, so the action can run without ending the
    // test process.
    auto& device = engine::PlatformDevice::Install<engine::HeadlessPlatformDevice>();
    engine::SaveStore::Default().SetInt("crntlvl", 7);
    engine::SaveStore::Default().SetBool("CV_M", true);
    ASSERT_TRUE(engine::DebugConsole::RunAction("Reset Game (Restart Required)"));
    EXPECT_EQ(engine::SaveStore::Default().Size(), 0u);
    // Opens a second store on the same folder, which has to read the file and cannot see what the
    // default store holds in memory.
    EXPECT_FALSE(engine::SaveStore(data->Str()).Has("crntlvl")) << "gone from the file too";
    EXPECT_TRUE(device.QuitRequested());
}

TEST_F(ConsoleDefaultsTest, InitialisingTwiceDoesNotDoubleTheWatchers) {
    // SetUp has already run this initialiser once. With one watcher the amount becomes 1 + 2 = 3;
    // a second one would add 2 again and give 5.
    ConsoleDefaultActionsAndVariables::LaunchInitialiser().function();
    currency.amount = 1;
    ConsoleDefaultActionsAndVariables::MoneyAmount().SetIntValue(2);
    EXPECT_FLOAT_EQ(currency.amount, 3);
}

} // namespace
