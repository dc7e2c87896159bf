/*
 * Drives real currency adds through the coin animation and checks that flying elements credit the
 * balance in full, once and in whole coins. An add is announced by the currency. The animation
 * holds the amount as pending, releases elements from the start point and credits a share as each
 * one lands. Saving or disabling settles what is still pending, and with no usable display the
 * currency credits the add itself. The fixture keeps the currency, two counters, the animation and
 * its settings in shared fields, and a derived fixture uses them to test the counter's text and
 * punch tween.
 */
#include <gtest/gtest.h>

#include <map>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "framework/core/SaveManager.h"
#include "framework/services/CoinElementTemplate.h"
#include "framework/services/CurrencyAnimation.h"
#include "framework/services/CurrencyAnimationSettings.h"
#include "framework/services/CurrencyDisplay.h"
#include "framework/services/CurrencyManager.h"
#include "framework/services/CurrencyTester.h"
#include "support/ServicesFixture.h"

namespace {
using namespace Corvel::Scripts::Systems::GameCurrencySystem;
using Corvel::Scripts::Systems::SaveSystem::SaveManager;
using engine::SceneObject;

/// The shipped currencies (the default one flies the framework's coin) and a canvas with a coin
/// counter at the top right, a second counter at the top left, and the animation with the
/// creation defaults (2 s flights released over 0.2 s).
class CurrencyAnimationTest : public testsupport::ServicesFixture {
protected:
    // The order matters: services boot before the currency is looked up, and the canvas and
    // content exist before the objects that refer to them. The displays come before the animation
    // because it is given pointers to them.
    void SetUp() override {
        ServicesFixture::SetUp();
        BootServices();
        coins = CurrencyManager::Get(CurrencyType::Default);
        ASSERT_NE(coins, nullptr);
        // A currency without an element template credits adds at once, so nothing would fly and
        // the tests below would measure the wrong path.
        ASSERT_EQ(coins->ElementTemplate(), engine::Template::Find(CoinElementTemplate::Path));
        // Every value notice is recorded, including those from SetValue, so the list equals the
        // landings only while a test does nothing but animated adds.
        coins->OnValueChange.Add([this](float, float delta) { deltas.push_back(delta); });

        engine::ConstructionScope scope;
        canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
        content = SceneObject::Create("Flying", &canvas->GetTransform());
        content->AddComponent<engine::RectTransform>()->Stretch();
        first = Display("Coins Right", {0.9f, 0.95f});
        second = Display("Coins Left", {0.1f, 0.95f});
        animation = Animation("Currency Animation", {first, second});
    }

    CurrencyDisplay* Display(const char* name, glm::vec2 anchor) {
        auto* o = SceneObject::Create(name, &canvas->GetTransform());
        o->AddComponent<engine::RectTransform>()->Anchor(anchor, {200, 80});
        o->AddComponent<engine::UIText>();
        return o->AddComponent<CurrencyDisplay>();
    }
    // Displays are kept in the order given, and that order decides the target: elements fly to the
    // first one that is active.
    CurrencyAnimation* Animation(const char* name, std::vector<CurrencyDisplay*> displays) {
        auto* o = SceneObject::Create(name, &canvas->GetTransform());
        auto* a = o->AddComponent<CurrencyAnimation>();
        a->content = content;
        // The settings object is shared, not private to the animation, so a test can change a
        // field after SetUp and the running animation follows.
        a->animationSettings = settings;
        for (auto* d : displays) a->currencyDisplay.emplace_back(d);
        return a;
    }
    // Goes through the currency and not the animation, so each test also covers the handover
    // between the two.
    void Add(float amount) { coins->AddCurrencyAnimated(amount, {270, 100, 0}); }
    // Counts value notices; with one add in flight, that is one for each landed element.
    int Landed() const { return static_cast<int>(deltas.size()); }

    std::shared_ptr<CurrencyAnimationSettings> settings = std::make_shared<CurrencyAnimationSettings>();
    CurrencySettings* coins = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* content = nullptr;
    CurrencyDisplay* first = nullptr;
    CurrencyDisplay* second = nullptr;
    CurrencyAnimation* animation = nullptr;
    std::vector<float> deltas;
};

TEST_F(CurrencyAnimationTest, AnAddOfEightyFliesTwentyFiveElementsAndLandsInFull) {
    Add(80);
    EXPECT_FLOAT_EQ(coins->Value(), 0) << "nothing is credited before the elements land";
    EXPECT_FLOAT_EQ(animation->CurrencyRemains(coins), 80);

    const double start = engine::Time::UnscaledNow();
    // The -1 marks that the full count was never reached, so the time check below fails instead of
    // passing on a leftover value.
    double allReleased = -1;
    for (int i = 0; i < 30 && allReleased < 0; ++i) {
        Frames(1);
        if (animation->FlyingCount() == 25) allReleased = engine::Time::UnscaledNow() - start;
    }
    EXPECT_NEAR(allReleased, 0.2, 2.0 / 60);
    EXPECT_EQ(content->GetTransform().ChildCount(), 25u);
    // Half a second more, at about 0.7 s, is past the release window but well before the first
    // landing at 2 s, so the count must stand still.
    Frames(30);
    EXPECT_EQ(animation->FlyingCount(), 25u) << "never more than the element count";

    double lastLanding = -1;
    // Stepping one frame at a time gives the landing time to within a frame; 200 frames are about
    // 3.3 s, enough for the expected 2.2 s.
    for (int i = 0; i < 200 && Landed() < 25; ++i) {
        Frames(1);
        lastLanding = engine::Time::UnscaledNow() - start;
    }
    EXPECT_NEAR(lastLanding, 2.2, 3.0 / 60);
    ASSERT_EQ(Landed(), 25);
    // Whole coins, spread as evenly as 80 over 25 goes: five of 4 and twenty of 3.
    std::map<float, int> shares;
    // Groups equal shares: 5 * 4 + 20 * 3 = 80. Exact float keys work here because each share must
    // be a whole number.
    for (float d : deltas) ++shares[d];
    EXPECT_EQ(shares, (std::map<float, int>{{3.0f, 20}, {4.0f, 5}}));
    EXPECT_EQ(coins->Value(), 80.0f);
    EXPECT_EQ(animation->CurrencyRemains(coins), 0.0f);
    // Elements leave the content only after a further frame, so the child count is read one frame
    // after the last landing.
    Frames(1);
    EXPECT_EQ(content->GetTransform().ChildCount(), 0u) << "landed elements are destroyed";
}

// Shares such as 3.2 or 41.67 do not sum back exactly in floats; the balance must not keep the dust.
TEST_F(CurrencyAnimationTest, LandedAddsLeaveAWholeBalance) {
    // The sums range from small to the edge of exact floats: 16776000 + 1210 = 16777210, just
    // below 2^24. Beyond that, neighbouring whole numbers share a float and an exact comparison
    // would mean nothing.
    struct Case {
        float before;
        float add;
    } cases[] = {{0, 80},       {0, 470},      {0, 2000},       {1570, 2000},
                 {98765, 1990}, {267000, 720}, {16000000, 470}, {16776000, 1210}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " + " << c.add);
        coins->SetValue(c.before);
        Add(c.add);
        // Longer than the 2.2 s an add needs, so no element of this case can land in the next one.
        Seconds(3);
        ASSERT_EQ(animation->FlyingCount(), 0u);
        // Compared with EXPECT_EQ on purpose: a tolerance would hide the very rounding remainder
        // this test looks for.
        EXPECT_EQ(coins->Value(), c.before + c.add);
        EXPECT_EQ(animation->CurrencyRemains(coins), 0.0f);
    }
}

// Level after level of rewards: whole coins land as whole coins, so a large balance is exact (a
// float holds every whole number up to 2^24 = 16,777,216).
TEST_F(CurrencyAnimationTest, ThousandsOfRewardsAddUpExactly) {
    coins->SetValue(250000);
    double expected = 250000;
    for (int level = 0; level < 2000; ++level) {
        // Multiplication and remainder bind equally and run left to right, so level * 7 is taken
        // modulo 41 and gives 0 to 40. Rewards thus run from 30 to 430: level 0 gives 30, level 1
        // gives 100, level 6 gives 10 * (3 + 42 % 41) = 40. Even 2000 rewards of 430 on top of
        // 250000 stay below 2^24.
        const float reward = static_cast<float>(10 * (3 + level * 7 % 41));
        Add(reward);
        expected += reward;
        engine->RunSeconds(2.5, 0.25f);
        // Each reward must have landed before the next, or a failure could not be tied to one
        // level.
        ASSERT_EQ(animation->FlyingCount(), 0u);
    }
    EXPECT_EQ(static_cast<double>(coins->Value()), expected);
}

// One coin is too little for even one element, so nothing can land and credit it. The amount stays
// pending until the application pauses, when the save adds it to the balance and clears the
// pending amount.
TEST_F(CurrencyAnimationTest, AnAddTooSmallForAnElementWaitsForTheNextSave) {
    Add(1);
    Seconds(3);
    EXPECT_EQ(animation->FlyingCount(), 0u);
    EXPECT_FLOAT_EQ(coins->Value(), 0);
    engine->SendApplicationPause(true);
    EXPECT_FLOAT_EQ(SaveManager::Load<float>("crncybsDefault", -1), 1);
    EXPECT_FLOAT_EQ(animation->CurrencyRemains(coins), 0);
}

TEST_F(CurrencyAnimationTest, WithoutAMatchingActiveDisplayTheAddIsCreditedAtOnce) {
    // The two displays are ruled out in different ways, one by its inactive object and one by its
    // disabled component; both must count as unavailable.
    first->Owner().SetActive(false);
    second->SetEnabled(false);
    Add(80);
    EXPECT_FLOAT_EQ(coins->Value(), 80) << "no display must not lose the coins";
    EXPECT_EQ(animation->FlyingCount(), 0u);
    EXPECT_FLOAT_EQ(animation->CurrencyRemains(coins), 0);
    Seconds(3);
    EXPECT_FLOAT_EQ(coins->Value(), 80) << "and nothing is counted twice";
}

TEST_F(CurrencyAnimationTest, ElementsFlyToTheFirstActiveDisplayOfTheCurrency) {
    // With a curve that is 1 at all times an element is at the end of its path from its first
    // frame, so its position shows which display was chosen without waiting for the flight.
    settings->animationEase = engine::AnimationCurve::Constant(1); // elements sit on the target
    struct Case {
        const char* name;
        bool firstActive;
        bool toFirst;
    };
    const Case cases[] = {{"both active", true, true}, {"first switched off", false, false}};
    for (const auto& c : cases) {
        first->Owner().SetActive(c.firstActive);
        Add(80);
        // Five frames are about 0.08 s of the 0.2 s release, enough for a first element to exist.
        Frames(5);
        ASSERT_GT(content->GetTransform().ChildCount(), 0u) << c.name;
        const glm::vec3 at = CurrencyAnimation::WorldPositionOf(content->GetTransform().Child(0)->Object());
        const glm::vec3 target = CurrencyAnimation::WorldPositionOf((c.toFirst ? first : second)->AnimationTarget());
        EXPECT_NEAR(at.x, target.x, 0.01f) << c.name;
        EXPECT_NEAR(at.y, target.y, 0.01f) << c.name;
        // Lets this case's elements land and go, so that child 0 in the next case belongs to the
        // new add.
        Seconds(2.5);
    }
}

// Traces the pending amount through a save. At 1 s nothing has landed, so the save credits and
// writes all 80. The elements still land, raising the value to 160 and taking the pending amount
// to -80. The next save adds that -80 and the balance is 80 again.
TEST_F(CurrencyAnimationTest, ASaveInFlightWritesTheAnnouncedTotalAndTheExtraIsTakenBackLater) {
    Add(80);
    Seconds(1);
    engine->SendApplicationPause(true);
    EXPECT_FLOAT_EQ(SaveManager::Load<float>("crncybsDefault", -1), 80);
    Seconds(1.5);
    EXPECT_NEAR(coins->Value(), 160.0f, 1e-3f) << "landing elements add their shares again";
    EXPECT_NEAR(animation->CurrencyRemains(coins), -80.0f, 1e-3f);
    engine->SendApplicationPause(true);
    EXPECT_NEAR(SaveManager::Load<float>("crncybsDefault", -1), 80.0f, 1e-3f);
    EXPECT_NEAR(coins->Value(), 80.0f, 1e-3f);
}

// At 0.5 s all 25 elements are out and none has landed, so the 80 can only come from disabling.
// The later wait shows that no cleared element credits its share a second time.
TEST_F(CurrencyAnimationTest, DisablingCreditsWhatIsInFlightAndClearsTheElements) {
    Add(80);
    Seconds(0.5);
    ASSERT_EQ(animation->FlyingCount(), 25u);
    animation->SetEnabled(false);
    EXPECT_FLOAT_EQ(coins->Value(), 80);
    Frames(1);
    EXPECT_EQ(content->GetTransform().ChildCount(), 0u);
    Seconds(3);
    EXPECT_FLOAT_EQ(coins->Value(), 80);

    // Disabled, it no longer takes adds: they are credited at once.
    Add(20);
    EXPECT_FLOAT_EQ(coins->Value(), 100);
}

// Both animations hear the same add, and either may take it. The pending amounts are therefore
// summed, and a double delivery would show as a value of 160.
TEST_F(CurrencyAnimationTest, OnlyOneAnimationDeliversEachAdd) {
    auto* other = Animation("Second Animation", {second});
    Add(80);
    Seconds(2.5);
    EXPECT_NEAR(coins->Value(), 80.0f, 1e-3f);
    EXPECT_NEAR(animation->CurrencyRemains(coins) + other->CurrencyRemains(coins), 0.0f, 1e-3f);
}

TEST_F(CurrencyAnimationTest, TesterAddsItsAmountWithFlyingElements) {
    auto* tester = canvas->AddComponent<CurrencyTester>();
    tester->fromPoint = content;
    tester->SpawnCoins();
    // The amount is the tester's own, since the test sets only the start point; it is pending in
    // full before a frame has run.
    EXPECT_FLOAT_EQ(animation->CurrencyRemains(coins), 100);
    Seconds(2.5);
    EXPECT_NEAR(coins->Value(), 100.0f, 1e-3f);
}

// The radius is the setting times the content's world scale times the screen width: 0.5 * 0.5 *
// 540 = 135. Doubling the content's local scale doubles the world scale to 1 and the radius to
// 270.
TEST_F(CurrencyAnimationTest, OffsetRadiusScalesWithTheContentAndTheScreen) {
    settings->offsetRadius = 0.5f;
    // 540 px wide and half a pixel per canvas unit.
    EXPECT_FLOAT_EQ(animation->OffsetRadius(), 0.5f * 0.5f * 540.0f);
    content->GetTransform().SetLocalScale(2.0f);
    EXPECT_FLOAT_EQ(animation->OffsetRadius(), 0.5f * 1.0f * 540.0f);
}

// Reuses the whole animation fixture but changes the value directly, so the displays are tested
// without any flight.
class CurrencyDisplayTest : public CurrencyAnimationTest {
protected:
    const std::string& Text(const CurrencyDisplay* d) const {
        return d->Owner().GetComponent<engine::UIText>()->Text();
    }
    // Counts the tweens running on the target's transform, so a punch that was stacked instead of
    // replaced would show as 2.
    int Punches(const CurrencyDisplay* d) const { return engine::Tweens::Count(d->AnimationTarget().GetTransform()); }
};

TEST_F(CurrencyDisplayTest, EveryChangeRewritesAndPunchesAlsoAChangeOfZero) {
    EXPECT_EQ(Text(first), "0");
    coins->SetValue(1500);
    EXPECT_EQ(Text(first), "1.5K");
    EXPECT_EQ(Punches(first), 1);
    // Overwriting the text makes a rewrite visible: the second SetValue has a delta of 0 and would
    // otherwise leave the same "1.5K" whether or not the display reacted.
    first->Owner().GetComponent<engine::UIText>()->SetText("stale");
    // Gives the first punch time to move the scale, so that a scale of 1 afterwards proves a
    // restart.
    Frames(3);
    coins->SetValue(1500);
    EXPECT_EQ(Text(first), "1.5K");
    EXPECT_EQ(Punches(first), 1) << "the running punch is replaced";
    EXPECT_FLOAT_EQ(first->AnimationTarget().GetTransform().LocalScale().x, 1.0f) << "restarted from scale 1";
}

// Disabling must stop the punch and put the scale back to 1, or the counter would stay frozen at a
// size from the middle of the tween. Changes missed while disabled are made up by reading the
// current value on enabling.
TEST_F(CurrencyDisplayTest, FollowsTheValueOnlyWhileEnabledAndCatchesUpOnEnable) {
    coins->SetValue(10);
    Frames(5);
    first->SetEnabled(false);
    EXPECT_EQ(Punches(first), 0);
    EXPECT_FLOAT_EQ(first->AnimationTarget().GetTransform().LocalScale().x, 1.0f);
    coins->SetValue(42);
    EXPECT_EQ(Text(first), "10");
    first->SetEnabled(true);
    EXPECT_EQ(Text(first), "42");
}

TEST(CurrencyAnimationSettings, ShippedAssetLoadsItsCurvesCleanly) {
    engine::LogCapture log;
    // Forces a real load from the asset; a cached copy would log nothing and pass without being
    // parsed.
    engine::Resources::ClearCache();
    auto shipped = engine::Resources::Load<CurrencyAnimationSettings>(CurrencyAnimationSettings::DefaultPath);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_GE(shipped->AnimationEase().Length(), 2u);
    EXPECT_FLOAT_EQ(shipped->AnimationEase().Evaluate(0), 0);
    EXPECT_FLOAT_EQ(shipped->AnimationEase().Evaluate(1), 1);
    EXPECT_GT(shipped->ScaleEase().Evaluate(0.5f), 0);
}

// A curve is accepted or refused as a whole. The second animationEase key lacks its time, so the
// report names index 1 and the entire curve stays linear, while scaleEase and spawnTime from the
// same asset are still read.
TEST(CurrencyAnimationSettings, MalformedCurveIsReportedAndKeepsItsDefault) {
    testsupport::TempAssets assets;
    assets.Write("Curves", R"({"$type": "CurrencyAnimationSettings", "spawnTime": 0.5,
        "animationEase": [{"time": 0, "value": 0}, {"value": 1}],
        "scaleEase": [{"time": 0, "value": 2, "outTangent": 0}, {"time": 1, "value": 3}]})");
    engine::LogCapture log;
    auto s = engine::Resources::Load<CurrencyAnimationSettings>("Curves");
    EXPECT_EQ(log.Count("animationEase[1].time"), 1);
    EXPECT_EQ(s->AnimationEase(), engine::AnimationCurve::Linear());
    EXPECT_FLOAT_EQ(s->ScaleEase().Evaluate(1), 3);
    EXPECT_FLOAT_EQ(s->SpawnTime(), 0.5f);
}
} // namespace
