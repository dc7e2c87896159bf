/*
 * Tests a single currency without the services around it: its save key, its value notices, the
 * choice between animated and immediate credit, and the number of elements for an amount. A
 * currency must be initialized before use, which loads its saved value. An animated add is offered
 * to listeners by reference, and the flag they set on it decides whether the currency credits the
 * amount itself. The element count is a pure function of the amount and the tuning value h.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "framework/core/SaveManager.h"
#include "framework/services/CurrencySettings.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Systems::GameCurrencySystem::CurrencyIncrement;
using Corvel::Scripts::Systems::GameCurrencySystem::CurrencySettings;
using Corvel::Scripts::Systems::SaveSystem::SaveManager;

// Only a currency with an element template offers adds to listeners, so the tests need some
// template; what it builds does not matter here.
const engine::Template* CoinTemplate() {
    return engine::Template::Register(
        "Tests/Coin", "Coin", [](engine::Transform* parent) { return engine::SceneObject::Create("Coin", parent); });
}

class CurrencySettingsTest : public testsupport::EngineFixture {};

// The handler is attached before Initialize, so a notice raised by loading would be counted. The
// key is a fixed prefix followed by the type name.
TEST_F(CurrencySettingsTest, InitializeLoadsUnderTypedKeyWithoutNotice) {
    SaveManager::Save<float>("crncybsDefault", 42);
    CurrencySettings currency;
    int raised = 0;
    currency.OnValueChange.Add([&](float, float) { ++raised; });
    currency.Initialize();
    EXPECT_EQ(currency.SaveKey(), "crncybsDefault");
    EXPECT_FLOAT_EQ(currency.Value(), 42);
    EXPECT_EQ(raised, 0);
}

// From 0 the assignments give deltas of 10, 0 and 4 - 10 = -6. An equal value is still announced,
// so listeners cannot take a notice as proof of a change.
TEST_F(CurrencySettingsTest, EveryAssignmentAnnouncesValueAndDelta) {
    CurrencySettings currency;
    currency.Initialize();
    std::vector<std::pair<float, float>> raised;
    currency.OnValueChange.Add([&](float v, float d) { raised.emplace_back(v, d); });
    currency.SetValue(10);
    currency.SetValue(10);
    currency.SetValue(4);
    // NaN has to be kept out because any later sum with it would be NaN as well; it raises no
    // notice and leaves the saved 4 alone.
    currency.SetValue(std::nanf("")); // refused
    ASSERT_EQ(raised.size(), 3u);
    EXPECT_EQ(raised[0], std::make_pair(10.0f, 10.0f));
    EXPECT_EQ(raised[1], std::make_pair(10.0f, 0.0f));
    EXPECT_EQ(raised[2], std::make_pair(4.0f, -6.0f));
    EXPECT_FLOAT_EQ(SaveManager::Load<float>(currency.SaveKey(), -1), 4) << "every assignment is written";
}

// The currency keeps the amount back in one case only: there is a template, the amount is a gain
// and a listener marks it delivered. In all the others it credits at once, from 10 to 10 - 3 = 7
// or 10 + 25 = 35. The last column is how often listeners are asked.
TEST_F(CurrencySettingsTest, AnimatedAddNeverLosesTheAmount) {
    enum class Listener { None, Delivers, Declines };
    struct Case {
        const char* name;
        bool withTemplate;
        Listener listener;
        float amount;
        float valueAfter;
        int offered;
    } cases[] = {
        {"no template, spend", false, Listener::Delivers, -3, 7, 0},
        {"no template, gain", false, Listener::Delivers, 25, 35, 0},
        {"template, spend is applied at once", true, Listener::Delivers, -3, 7, 0},
        {"template, nobody listening", true, Listener::None, 25, 35, 0},
        {"template, display takes it", true, Listener::Delivers, 25, 10, 1},
        {"template, no display takes it", true, Listener::Declines, 25, 35, 1},
    };
    for (const auto& c : cases) {
        CurrencySettings currency;
        currency.Initialize();
        // Needed in each round: every assignment is saved under the same key, so a new currency
        // starts with the balance the previous case left, such as 7.
        currency.SetValue(10);
        if (c.withTemplate) currency.elementTemplate = CoinTemplate();
        std::vector<CurrencyIncrement> offers;
        if (c.listener != Listener::None) {
            currency.OnValueIncremented.Add([&, deliver = c.listener == Listener::Delivers](CurrencyIncrement& inc) {
                // The copy is taken before the flag is set, so it shows the offer as the currency
                // made it.
                offers.push_back(inc);
                inc.delivered = deliver;
            });
        }
        currency.AddCurrencyAnimated(c.amount, {1, 2, 3});
        EXPECT_FLOAT_EQ(currency.Value(), c.valueAfter) << c.name;
        ASSERT_EQ(static_cast<int>(offers.size()), c.offered) << c.name;
        if (!offers.empty()) {
            EXPECT_EQ(offers[0].currency, &currency);
            EXPECT_FLOAT_EQ(offers[0].amount, c.amount);
            EXPECT_EQ(offers[0].fromPoint, glm::vec3(1, 2, 3));
        }
    }
}

// Handlers run in the order they were added and share one increment. A later one can thus see that
// the add is taken and leave it alone, which keeps two animations from both delivering it.
TEST_F(CurrencySettingsTest, DeliveredAddIsVisibleToLaterHandlers) {
    CurrencySettings currency;
    currency.Initialize();
    currency.elementTemplate = CoinTemplate();
    bool secondSawDelivered = false;
    currency.OnValueIncremented.Add([](CurrencyIncrement& inc) { inc.delivered = true; });
    currency.OnValueIncremented.Add([&](CurrencyIncrement& inc) { secondSawDelivered = inc.delivered; });
    currency.AddCurrencyAnimated(5, {});
    EXPECT_TRUE(secondSawDelivered);
    EXPECT_FLOAT_EQ(currency.Value(), 0);
}

// The expected counts fit 50 * amount / (amount + h) rounded down. For h 80, an amount of 10 gives
// 500 / 90 = 5, 80 gives 25 and 1000 gives 50000 / 1080 = 46. An amount equal to h gives half the
// maximum, and 1 gives 50 / 81, which rounds down to 0. Zero, negative and NaN amounts give no
// elements.
TEST(CurrencySettings, ElementCountGrowsTowardTheMaximum) {
    struct Case {
        float h;
        float amount;
        int count;
    } cases[] = {
        {80, 0, 0}, {80, -5, 0}, {80, std::nanf(""), 0}, {80, 10, 5}, {80, 80, 25}, {80, 1000, 46}, {80, 1e9f, 49},
        {80, 1, 0}, {1, 1, 25},
    };
    for (const auto& c : cases) {
        CurrencySettings currency;
        currency.h = c.h;
        EXPECT_EQ(currency.GetElementCount(c.amount), c.count) << "h " << c.h << ", amount " << c.amount;
    }
}

// A zero or negative h can break that ratio: h -80 with amount 80 divides by zero, h -80 with
// amount 10 turns negative, and h -10 with amount 80 gives 4000 / 70 = 57. The result must still
// stay within 0 to 50.
TEST(CurrencySettings, ElementCountStaysInRangeForBadTuning) {
    for (float h : {0.0f, -10.0f, -80.0f}) {
        for (float amount : {1.0f, 10.0f, 80.0f, 1000.0f}) {
            CurrencySettings currency;
            currency.h = h;
            const int count = currency.GetElementCount(amount);
            EXPECT_GE(count, 0) << h << " " << amount;
            EXPECT_LE(count, 50) << h << " " << amount;
        }
    }
}
} // namespace
