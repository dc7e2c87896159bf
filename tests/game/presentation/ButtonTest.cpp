/*
 * Presses buttons and toggles through simulated pointer events and checks their scale animation,
 * clicks and on/off state. ButtonTest sets up a canvas and places an element at its centre;
 * ToggleTest builds on it, adding a toggle with two child objects and a log of raised events.
 * Tests send pointer input, run frames and then read the scale, the click count or the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/platform/Screen.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "game/presentation/Button.h"
#include "game/presentation/Toggle.h"
#include "support/HeadlessFixture.h"

namespace {
using Kestrun::Scripts::UI::Elements::Button;
using Kestrun::Scripts::UI::Elements::Toggle;
using namespace engine;

/// A canvas on a 540 x 960 screen (two canvas units a pixel) with one 400-unit element in the
/// middle: it spans 170..370 px across and 380..580 px up.
class ButtonTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetSize(540, 960);
        root = SceneObject::Create("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<RectTransform>();
    }
    template <class T>
    T* Element(const char* name) {
        auto* o = SceneObject::Create(name, &root->GetTransform());
        o->AddComponent<RectTransform>()->Anchor({0.5f, 0.5f}, {400, 400});
        o->AddComponent<UIImage>();
        return o->AddComponent<T>();
    }
    // Both points are in screen pixels: kInside is the middle of the element, kOutside lies 150 to
    // the left of its edge.
    static constexpr glm::vec2 kInside{270, 480};
    static constexpr glm::vec2 kOutside{20, 20};
    static float ScaleOf(const Button* b) { return b->Owner().GetTransform().LocalScale().x; }
    SceneObject* root = nullptr;
};

TEST_F(ButtonTest, PressShrinksWithOvershootAndReleaseSpringsBackAndClicks) {
    auto* button = Element<Button>("Button");
    int clicks = 0;
    button->OnClicked.Add([&] { ++clicks; });
    Input().PointerDown(1, kInside);
    Seconds(0.1);
    // OutBack with overshoot 3 passes the pressed scale on the way.
    const float expected = 1.0f + (0.9f - 1.0f) * EvaluateEase(Ease::OutBack, 0.1f / 0.3f, 3.0f);
    // A third of the way through the 0.3 s shrink the usual OutBack formula gives about 1.148, so
    // the scale is near 0.885, below the final 0.9. The tolerance leaves room for frame steps.
    EXPECT_NEAR(ScaleOf(button), expected, 0.02f);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(ScaleOf(button), 0.9f);
    EXPECT_EQ(clicks, 0);

    Input().PointerUp(1, kInside);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.0f);
}

TEST_F(ButtonTest, QuickTapSpringsFromWhereTheShrinkStoodWithOneTweenAtATime) {
    auto* button = Element<Button>("Button");
    Input().PointerDown(1, kInside);
    // About 0.05 s of the 0.3 s shrink, which lands between 1 and 0.9; the two asserts below make
    // sure the tap really interrupts it.
    Frames(3);
    const float reached = ScaleOf(button);
    ASSERT_LT(reached, 1.0f);
    ASSERT_GT(reached, 0.9f);
    Input().PointerUp(1, kInside);
    Frames(1);
    EXPECT_EQ(Tweens::Count(button->Owner().GetTransform()), 1) << "the shrink was killed";
    EXPECT_LT(ScaleOf(button), 1.0f) << "the release starts from the current scale";
    Seconds(0.35);
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.0f);
}

TEST_F(ButtonTest, EveryReleaseCountsAsAClickAlsoOutsideAndAfterClearing) {
    auto* button = Element<Button>("Button");
    int clicks = 0;
    button->OnClicked.Add([&] { ++clicks; });
    Input().PointerDown(1, kInside);
    // The press began on the button, so its release belongs to the button wherever the finger
    // lifts.
    Input().PointerMove(1, kOutside);
    Input().PointerUp(1, kOutside);
    Frames(1);
    EXPECT_EQ(clicks, 1) << "lifting the finger outside still clicks";

    Input().PointerDown(1, kOutside);
    Input().PointerUp(1, kOutside);
    Frames(1);
    EXPECT_EQ(clicks, 1) << "a press elsewhere is not the button's";

    // The button is still pressed and released, but with no handler left the count stays where it
    // was.
    button->OnClicked.Clear();
    Input().PointerDown(1, kInside);
    Input().PointerUp(1, kInside);
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ScalesItsTargetWhenOneIsSet) {
    SceneObject* icon = nullptr;
    Button* button = nullptr;
    {
        // Keeps construction open until target is set, so the button is wired to its icon before
        // the scope closes.
        ConstructionScope scope;
        button = Element<Button>("Button");
        icon = SceneObject::Create("Icon", &button->GetTransform());
        button->target = icon;
    }
    Input().PointerDown(1, kInside);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(icon->GetTransform().LocalScale().x, 0.9f);
    // The target takes the scaling instead of the button, not in addition to it.
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.0f);
}

// Reuses the button set-up because a toggle is pressed in the same way; handlers for both signals
// write to one list, which makes their order testable.
class ToggleTest : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        // Stays open to the end of SetUp, so both child objects are assigned before the toggle
        // shows its first state.
        ConstructionScope scope;
        toggle = Element<Toggle>("Toggle");
        onObject = SceneObject::Create("On", &toggle->GetTransform());
        offObject = SceneObject::Create("Off", &toggle->GetTransform());
        toggle->on = onObject;
        toggle->off = offObject;
        toggle->OnClicked.Add([this] { events.push_back("clicked"); });
        toggle->OnToggled.Add([this](bool v) { events.push_back(v ? "on" : "off"); });
    }
    void Click() {
        // Down and up without a frame between them are enough for a click.
        Input().PointerDown(1, kInside);
        Input().PointerUp(1, kInside);
        Frames(1);
    }
    Toggle* toggle = nullptr;
    SceneObject* onObject = nullptr;
    SceneObject* offObject = nullptr;
    std::vector<std::string> events;
};

TEST_F(ToggleTest, StartsOffAndEachClickRaisesClickedThenTheFlippedState) {
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(onObject->ActiveSelf());
    EXPECT_TRUE(offObject->ActiveSelf());
    Click();
    Click();
    Click();
    // Three clicks from off end at on; in each pair the click comes before the new state.
    EXPECT_EQ(events, (std::vector<std::string>{"clicked", "on", "clicked", "off", "clicked", "on"}));
    EXPECT_TRUE(onObject->ActiveSelf());
    EXPECT_FALSE(offObject->ActiveSelf());
}

TEST_F(ToggleTest, SettingAValueRaisesAndRefreshesAlsoWhenUnchanged) {
    struct Case {
        bool value;
        const char* raised;
    };
    // From the off start this covers each pair of old and new value: off to off, off to on, on to
    // on, on to off.
    const Case cases[] = {{false, "off"}, {true, "on"}, {true, "on"}, {false, "off"}};
    for (const auto& c : cases) {
        events.clear();
        onObject->SetActive(!c.value); // shown wrongly on purpose: the refresh must fix it
        offObject->SetActive(c.value);
        toggle->OnToggle(c.value);
        // No "clicked" here: setting the state from code raises the toggle signal alone.
        EXPECT_EQ(events, (std::vector<std::string>{c.raised}));
        EXPECT_EQ(toggle->IsOn(), c.value);
        EXPECT_EQ(onObject->ActiveSelf(), c.value);
        EXPECT_EQ(offObject->ActiveSelf(), !c.value);
    }
}
} // namespace
