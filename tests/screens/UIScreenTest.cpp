/*
 * Pins down when screens open and close by stepping frames and using a linear slide's x position
 * as a clock. Build assembles a UIScreen with event counters and a slide, lets the test add more
 * animations, then has the screen gather them. The UIScreen tests expect a new request to cancel
 * the opposite step still pending, while the Screen tests expect both steps to run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/Tweens.h"
#include "screens/Screen.h"
#include "screens/UIScreen.h"
#include "support/HeadlessFixture.h"

namespace {
using Brindle::UI::Screen_System::Screen;
using Brindle::UI::Screen_System::UIScreen;
using engine::SceneObject;
using engine::TweenAnimation;

/// A screen panel with one entrance animation (its child slides in along x from 0 to 100).
class UIScreenTest : public testsupport::EngineFixture {
protected:
    // Plain pointers into the scene: dropping a Built destroys nothing, so a test that builds
    // several screens destroys each object itself.
    struct Built {
        SceneObject* object = nullptr;
        UIScreen* screen = nullptr;
        TweenAnimation* slide = nullptr;
    };

    // The order matters: author runs before GetAllTweens so that its animations are gathered and
    // its changes to the slide are in place, and the object is switched off while the construction
    // scope is still open. The slide covers 100 units in one second, so x divided by 100 is its
    // running time in seconds.
    Built Build(bool startsOn, std::function<void(Built&)> author = {}) {
        Built b;
        engine::ConstructionScope scope;
        b.object = SceneObject::Create("Screen");
        b.screen = b.object->AddComponent<UIScreen>();
        b.screen->onActivate.Add([this] { ++activations; });
        b.screen->onDeactivate.Add([this] { ++deactivations; });
        auto* panel = SceneObject::Create("Panel", &b.object->GetTransform());
        b.slide = Animation(panel, 1.0f, 0.0f);
        b.slide->endValue = {100, 0, 0};
        if (author) author(b);
        b.screen->GetAllTweens();
        if (!startsOn) b.object->SetActive(false);
        return b;
    }
    static TweenAnimation* Animation(SceneObject* on, float duration, float delay, bool backDelay = false) {
        auto* a = on->AddComponent<TweenAnimation>();
        a->animationType = TweenAnimation::AnimationType::LocalMove;
        a->endValue = {10, 0, 0};
        a->duration = duration;
        a->delay = delay;
        a->ease = engine::Ease::Linear;
        a->usedByScreen = true;
        a->backDelay = backDelay;
        return a;
    }
    static float X(const TweenAnimation* a) { return a->Owner().GetTransform().LocalPosition().x; }

    /// Unscaled seconds until `done` holds, stepping frames (fails after 5 s).
    double SecondsUntil(const std::function<bool()>& done) {
        // The limit of 300 frames is five seconds at 60 frames a second. The result comes from the
        // unscaled clock, so it does not depend on the time scale.
        const double start = engine::Time::UnscaledNow();
        for (int i = 0; i < 300 && !done(); ++i) Frames(1);
        EXPECT_TRUE(done());
        return engine::Time::UnscaledNow() - start;
    }

    int activations = 0;
    int deactivations = 0;
};

// Time is measured in whole frames, so a step can be seen up to one frame late; the extra half
// frame absorbs rounding, giving 0.025 s in total.
constexpr double kFrameSlack = 1.5 / 60.0;

TEST_F(UIScreenTest, OpensAfterItsDelayAndRepeatedOpenRequestsChangeNothing) {
    Built b = Build(false);
    Frames(1);
    b.screen->Toggle(true);
    b.screen->Toggle(true);
    // onActivate fires at the request itself, whereas IsClosed changes once the 0.2 s delay has
    // passed.
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(b.screen->IsClosed());
    EXPECT_NEAR(SecondsUntil([&] { return !b.screen->IsClosed(); }), 0.2, kFrameSlack);
    b.screen->Toggle(true);
    // Half a second after opening the slide should be at 50. Had the third request restarted it
    // after another 0.2 s, x would be near 30 and miss the tolerance.
    Seconds(0.5);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(deactivations, 0);
    EXPECT_NEAR(X(b.slide), 50.0f, 3.0f) << "the entrance plays from its start";
}

TEST_F(UIScreenTest, ClosingDuringTheOpeningDelayCancelsTheActivation) {
    Built b = Build(false);
    Frames(1);
    b.screen->Toggle(true);
    // Half of the 0.2 s opening delay, so the activation is still pending when the close arrives.
    Seconds(0.1);
    b.screen->Toggle(false);
    EXPECT_EQ(deactivations, 1);
    Seconds(0.5);
    EXPECT_TRUE(b.screen->IsClosed());
    EXPECT_FALSE(b.screen->IsOn());
}

TEST_F(UIScreenTest, OpeningDuringTheClosingDelayCancelsTheDeactivationAndReplaysFromTheStart) {
    Built b = Build(false);
    Frames(1);
    b.screen->Toggle(true);
    // The 0.2 s delay plus the one-second slide end at 1.2 s, so the slide has settled by now.
    Seconds(1.5);
    ASSERT_FLOAT_EQ(X(b.slide), 100.0f);

    b.screen->Toggle(false);
    // Shorter than the 0.3 s closing delay, so the screen is still on and its deactivation can be
    // cancelled.
    Seconds(0.1);
    EXPECT_LT(X(b.slide), 100.0f) << "closing plays the entrance backwards";
    b.screen->Toggle(true);
    Seconds(0.5);
    EXPECT_FALSE(b.screen->IsClosed()) << "the pending deactivation was cancelled";
    // Restarted 0.2 s after the request: about 0.3 s into its one-second run.
    EXPECT_NEAR(X(b.slide), 30.0f, 3.0f);
    EXPECT_EQ(activations, 2);
    EXPECT_EQ(deactivations, 1);
}

struct CloseDelayCase {
    const char* name;
    std::vector<std::pair<float, float>> backDelays; // delay, duration
    // The larger of 0.3 and the longest delay plus duration among the back-delay animations: 0.2 +
    // 0.5 gives 0.7, while 0.1 + 0.1 stays below the minimum. The one-second slide from Build is
    // not flagged backDelay and so does not count.
    double switchedOffAfter;
};

TEST_F(UIScreenTest, SwitchesOffOnceTheLongestBackDelayAnimationHasRunBack) {
    const CloseDelayCase cases[] = {
        {"no back-delay animation", {}, 0.3},
        {"back-delay animations within the minimum", {{0.1f, 0.1f}, {0.0f, 0.3f}}, 0.3},
        {"delay 0.2 and duration 0.5", {{0.2f, 0.5f}, {0.0f, 0.1f}}, 0.7},
    };
    for (const auto& c : cases) {
        Built b = Build(false, [&](Built& built) {
            for (const auto& [delay, duration] : c.backDelays) {
                // Each animation gets an object of its own, because a screen gathers just the
                // first one on an object.
                auto* o = SceneObject::Create("Element", &built.object->GetTransform());
                Animation(o, duration, delay, true);
            }
        });
        EXPECT_FLOAT_EQ(b.screen->closeDelay, static_cast<float>(c.switchedOffAfter)) << c.name;
        Frames(1);
        b.screen->Toggle(true);
        // Long enough to pass the 0.2 s opening delay, so the close is timed from an open screen.
        Seconds(0.3);
        b.screen->Toggle(false);
        EXPECT_NEAR(SecondsUntil([&] { return b.screen->IsClosed(); }), c.switchedOffAfter, kFrameSlack) << c.name;
        SceneObject::Destroy(b.object);
        Frames(1);
    }
}

TEST_F(UIScreenTest, GathersItsOwnFlaggedAnimationsAndLeavesNestedScreensAlone) {
    TweenAnimation* hidden = nullptr;
    TweenAnimation* second = nullptr;
    TweenAnimation* unflagged = nullptr;
    TweenAnimation* nestedOwn = nullptr;
    UIScreen* nested = nullptr;
    Built b = Build(false, [&](Built& built) {
        auto* off = SceneObject::Create("Switched Off", &built.object->GetTransform());
        auto* deep = SceneObject::Create("Deep", &off->GetTransform());
        hidden = Animation(deep, 0.5f, 0.0f);
        second = Animation(deep, 0.5f, 0.0f); // only the first animation of an object counts
        // Switching off the parent checks that gathering also reaches animations below inactive
        // objects.
        off->SetActive(false);
        unflagged = Animation(SceneObject::Create("Unflagged", &built.object->GetTransform()), 0.5f, 0.0f);
        unflagged->usedByScreen = false;
        auto* inner = SceneObject::Create("Nested Screen", &built.object->GetTransform());
        nested = inner->AddComponent<UIScreen>();
        nestedOwn = Animation(SceneObject::Create("Nested Element", &inner->GetTransform()), 0.5f, 0.0f);
        // The nested screen gathers first, since Build calls the outer GetAllTweens after this
        // hook returns.
        nested->GetAllTweens();
    });
    auto holds = [](const UIScreen* s, const TweenAnimation* a) {
        for (const auto& t : s->tweens)
            if (t.Get() == a) return true;
        return false;
    };
    EXPECT_EQ(b.screen->tweens.size(), 2u);
    EXPECT_TRUE(holds(b.screen, b.slide));
    EXPECT_TRUE(holds(b.screen, hidden));
    EXPECT_FALSE(holds(b.screen, second));
    EXPECT_FALSE(holds(b.screen, unflagged));
    EXPECT_FALSE(holds(b.screen, nestedOwn));
    EXPECT_TRUE(holds(nested, nestedOwn));

    // Opening the outer screen does not replay the nested one's animation.
    Frames(1);
    b.screen->Toggle(true);
    Seconds(1.5);
    const float settled = X(nestedOwn);
    b.screen->Toggle(false);
    // If closing also ran the nested animation backwards, 0.1 s of its 0.5 s run over 10 units
    // would shift x by about 2.
    Seconds(0.1);
    EXPECT_FLOAT_EQ(X(nestedOwn), settled);
}

TEST_F(UIScreenTest, ScreenSwitchedOnAtCreationOpensItselfInUnscaledTime) {
    // Stops game time, so any progress must come from unscaled time; the scale is set back to 1 at
    // the end because it is not tied to this screen.
    engine::Time::SetTimeScale(0.0f);
    Built b = Build(true, [](Built& built) { built.slide->ignoreTimeScale = true; });
    EXPECT_EQ(activations, 1) << "onActivate fires when the screen is created";
    Seconds(0.6);
    // Restarted 0.2 s after creation, so about 0.4 s into its run, though game time stands still.
    EXPECT_NEAR(X(b.slide), 40.0f, 3.0f);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(UIScreenTest, DestroyedScreenDropsItsPendingSteps) {
    Built b = Build(false);
    Frames(1);
    b.screen->Toggle(true);
    SceneObject::Destroy(b.object);
    // Runs past the 0.2 s at which the opening step would have fired; no tween may be left active
    // anywhere by then.
    Seconds(0.5);
    EXPECT_EQ(engine::Tweens::TotalActive(), 0);
}

class ScreenTest : public testsupport::EngineFixture {};

TEST_F(ScreenTest, OpensAndClosesOnFixedDelaysWithoutCancelling) {
    SceneObject* object = nullptr;
    Screen* screen = nullptr;
    TweenAnimation* slide = nullptr;
    {
        engine::ConstructionScope scope;
        object = SceneObject::Create("Plain Screen");
        screen = object->AddComponent<Screen>();
        // Set before the scope ends, because a Screen that is not marked closed opens itself, as
        // the next test shows.
        screen->isClosed = true;
        slide = object->AddComponent<TweenAnimation>();
        slide->animationType = TweenAnimation::AnimationType::LocalMove;
        slide->endValue = {100, 0, 0};
        slide->ease = engine::Ease::Linear;
        // Without autoplay, movement seen later comes from the screen playing the tween.
        // usedByScreen is not set here, yet the tween is expected among the gathered ones.
        slide->autoPlay = false;
        screen->GetAllTweens();
        object->SetActive(false);
    }
    ASSERT_EQ(screen->tweens.size(), 1u);
    Frames(1);
    screen->Toggle(true);
    screen->Toggle(false); // never cancels the open
    // Both steps are now queued, the open at 0.2 s and the close at 0.3 s. This stops between
    // them, and the further 0.1 s below passes the second.
    Seconds(0.25);
    EXPECT_TRUE(object->ActiveSelf()) << "opened after 0.2 s";
    EXPECT_GT(object->GetTransform().LocalPosition().x, 0.0f) << "playing forward";
    Seconds(0.1);
    EXPECT_FALSE(object->ActiveSelf()) << "closed after 0.3 s";
}

TEST_F(ScreenTest, StartsOpenUnlessAuthoredClosed) {
    SceneObject* object = nullptr;
    {
        engine::ConstructionScope scope;
        object = SceneObject::Create("Plain Screen");
        object->AddComponent<Screen>();
    }
    object->SetActive(false); // the open step switches it on again
    Seconds(0.25);
    EXPECT_TRUE(object->ActiveSelf());
}
} // namespace
