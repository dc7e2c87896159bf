// The authored "UI/Upgrade Button" bound to an upgrade: what it shows, when it can be pressed,
// and what a press costs.
#include <gtest/gtest.h>

#include "content/UpgradeTemplates.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIButton.h"
#include "framework/core/CorvelResourcesPaths.h"
#include "framework/features/UpgradeButton.h"
#include "framework/features/UpgradesManager.h"
#include "framework/features/ValueRangeDistribution.h"
#include "framework/services/GameCurrencyManager.h"
#include "support/ServicesFixture.h"

namespace {
using Corvel::Scripts::Systems::GameCurrencySystem::GameCurrencyManager;
using namespace Corvel::Scripts::Systems::UpgradesSystem;

// Builds one upgrade from temporary assets, boots the services and binds an instance of the button
// template to it. The order in SetUp matters: assets before the boot, templates registered before
// the lookup, and Initialize last, because it needs the loaded upgrade.
class UpgradeButtonTest : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        assets.Write("Upgrades System/Settings", R"({"$type": "UpgradesSystemSettings", "isSystemEnabled": true})");
        // The price at level n is 10 + 20n, so 10, 30 and 50 for the three levels.
        assets.Write("Progressions/Price", R"({"$type": "ArithmeticProgression", "baseValue": 10, "difference": 20})");
        // Doubles with each level: 4, 8, 16. The growth is therefore shown as 100%.
        assets.Write("Progressions/Power", R"({"$type": "GeometricProgression", "baseValue": 4, "ratio": 2})");
        assets.Write("Progressions/Range", R"({"$type": "ArithmeticProgression", "baseValue": 1, "difference": 1})");
        assets.Write("Upgrades/Price", R"({"$type": "UpgradePriceSettings", "pricePrefix": "",
            "priceSuffix": " coins", "priceProgression": "Progressions/Price"})");
        assets.Write("Upgrades/Power", R"({"$type": "UpgradeValueSettings", "valueName": "Power", "prefix": "x",
            "suffix": "", "valueProgression": "Progressions/Power"})");
        assets.Write("Upgrades/Range", R"({"$type": "UpgradeValueSettings", "valueName": "Range", "prefix": "",
            "suffix": " m", "valueProgression": "Progressions/Range"})");
        // A maximum of 3 counts the levels, numbered 0 to 2 in code and shown as "Level 1" to
        // "Level 3".
        assets.Write("Upgrades/Crowd", R"({"$type": "UpgradeSettings", "upgradeSaveKey": "crowd",
            "upgradeName": "Bigger crowd", "maxLevel": 3, "priceSettings": "Upgrades/Price",
            "valueProgressions": ["Upgrades/Power", "Upgrades/Range"]})");
        BootServices();
        Kestrun::Content::RegisterUpgradeTemplates();
        upgrade = UpgradesManager::Find("crowd");
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests can
        // use upgrade and button without checking them again.
        ASSERT_NE(upgrade, nullptr);
        const engine::Template* t = engine::Template::Find(Corvel::Scripts::Core::CorvelResourcesPaths::UpgradeButton);
        ASSERT_NE(t, nullptr);
        button = t->Instantiate()->GetComponent<UpgradeButton>();
        ASSERT_NE(button, nullptr);
        button->Initialize(upgrade);
    }
    void Click() {
        engine::UIButton* b = button->upgradeButton.Get();
        // Both halves of the press are sent in this order, through the button's own pointer
        // handlers, so interactable is respected as it is for a player.
        b->OnPointerDown({});
        b->OnPointerUp({});
    }
    std::vector<std::string> Row(std::size_t i) const {
        // A missing row makes at() throw, which googletest reports as a failure of the test.
        auto* row = button->upgradeValues.at(i).Get();
        return {row->valueNameText->text, row->valueText->text, row->valueProgressText->text};
    }

    testsupport::TempAssets assets;
    // Neither pointer owns its object: the upgrade is looked up in UpgradesManager, and the button
    // belongs to its scene object and is gone once that is destroyed.
    UpgradeSettings* upgrade = nullptr;
    UpgradeButton* button = nullptr;
};

TEST_F(UpgradeButtonTest, ShowsTheUpgradeAndRefreshesOnEveryLevelChange) {
    EXPECT_EQ(button->upgradeNameText->text, "Bigger crowd");
    EXPECT_EQ(button->levelText->text, "Level 1");
    EXPECT_EQ(button->priceText->text, "10 coins");
    ASSERT_EQ(button->upgradeValues.size(), 2u);
    // Prefix and suffix surround the value only; the growth text carries neither, so Range shows
    // "1 m" but a plain "1".
    EXPECT_EQ(Row(0), (std::vector<std::string>{"Power", "x4", "100%"}));
    EXPECT_EQ(Row(1), (std::vector<std::string>{"Range", "1 m", "1"}));
    EXPECT_LT(button->upgradeValues[1]->GetComponent<engine::RectTransform>()->anchoredPosition.y,
              button->upgradeValues[0]->GetComponent<engine::RectTransform>()->anchoredPosition.y)
        << "rows stack downwards";

    // Neither a frame nor a call to the button stands between the change and the checks: the level
    // notice itself rewrites the texts, for a reset as well.
    upgrade->IncrementUpgrade();
    EXPECT_EQ(button->levelText->text, "Level 2");
    EXPECT_EQ(button->priceText->text, "30 coins");
    EXPECT_EQ(Row(0), (std::vector<std::string>{"Power", "x8", "100%"}));
    upgrade->ResetUpgrade();
    EXPECT_EQ(button->levelText->text, "Level 1");
    button->Initialize(upgrade);
    EXPECT_EQ(button->upgradeValues.size(), 2u) << "a second Initialize changes nothing";
}

TEST_F(UpgradeButtonTest, PressableExactlyWhilePurchasable) {
    struct Case {
        const char* what;
        float coins;
        bool locked;
        // Increments made from level 0; two of them reach the last level, where even 1000 coins do
        // not help.
        int levels;
        bool pressable;
    } cases[] = {
        {"too poor", 9, false, 0, false},
        {"just enough", 10, false, 0, true},
        {"locked", 1000, true, 0, false},
        {"maxed at level 3 of 3", 1000, false, 2, false},
    };
    for (const auto& c : cases) {
        // The same upgrade and button serve all cases, so level, lock and coins are each set anew.
        // An amount equal to the price is enough.
        upgrade->ResetUpgrade();
        for (int i = 0; i < c.levels; ++i) upgrade->IncrementUpgrade();
        upgrade->SetIsLocked(c.locked);
        GameCurrencyManager::SetCurrencyAmount(c.coins);
        // The button gets a frame to take up the new lock state and amount before its interactable
        // flag is read.
        Frames(1);
        EXPECT_EQ(button->upgradeButton->interactable, c.pressable) << c.what;
    }
}

TEST_F(UpgradeButtonTest, AClickPaysOnceAndNeverWhileNotPurchasable) {
    // Covers the first two prices and leaves a rest: 45 - 10 = 35, then 35 - 30 = 5.
    GameCurrencyManager::SetCurrencyAmount(45);
    Frames(1);
    Click();
    EXPECT_FLOAT_EQ(GameCurrencyManager::CurrencyAmount(), 35);
    EXPECT_EQ(upgrade->CurrentLevel(), 1);
    // Without a frame in between, the second click could meet a button that still reflects the
    // state before the first purchase.
    Frames(1);
    Click();
    EXPECT_FLOAT_EQ(GameCurrencyManager::CurrencyAmount(), 5);
    EXPECT_EQ(button->levelText->text, "Level 3");
    Frames(1);
    Click(); // maxed: the press does nothing
    EXPECT_FLOAT_EQ(GameCurrencyManager::CurrencyAmount(), 5);
    EXPECT_EQ(upgrade->CurrentLevel(), 2);
}

TEST_F(UpgradeButtonTest, ADestroyedButtonNoLongerListens) {
    engine::SceneObject::Destroy(&button->Owner());
    // Gives the destruction a frame to complete before the upgrade raises its notice.
    Frames(1);
    upgrade->IncrementUpgrade(); // would write into the destroyed texts if still subscribed
    EXPECT_EQ(upgrade->CurrentLevel(), 1);
}

TEST(ValueRangeDistribution, FollowsTheCurveInsideTheRange) {
    ValueRangeDistribution d;
    d.valueRange = {10, 30};
    EXPECT_FLOAT_EQ(d.Evaluate(0), 10);
    // The default curve is straight: a quarter of the way from 10 to 30 is 10 + 0.25 * 20 = 15.
    EXPECT_FLOAT_EQ(d.Evaluate(0.25f), 15);
    EXPECT_FLOAT_EQ(d.Evaluate(1), 30);
    d.randomRange = 100; // jitter far wider than the range is clamped into it
    // The jitter is random, so only the bounds can be checked. Around the middle value of 20 a
    // range of 100 would often leave 10..30, and repeated draws make a missing clamp very likely
    // to show.
    for (int i = 0; i < 50; ++i) {
        const float v = d.Evaluate(0.5f);
        EXPECT_GE(v, 10);
        EXPECT_LE(v, 30);
    }
}

} // namespace
