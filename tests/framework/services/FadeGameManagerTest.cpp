/*
 * Runs screen fades through the fade service and checks their timing, their coverage and the
 * reports they send. A fade-in covers the screen and leaves the overlay in place; a fade-out
 * uncovers it, switches the canvas off and removes the overlay a frame later. One fade runs at a
 * time, and a request made meanwhile is dropped. The fixture records each completion with its
 * time, and helpers step frames until the next one or inspect the canvas's draw list to see what
 * is really covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/FadeTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UIGraphic.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/PubSubManager.h"
#include "framework/services/FadeGameManager.h"
#include "framework/services/FadeGameManagerBehaviour.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Core::CorvelCore;
using Corvel::Scripts::Systems::FadeGameSystem::FadeGameManager;
using Corvel::Scripts::Systems::FadeGameSystem::FadeType;
using Corvel::Scripts::Systems::PubSubSystem::PubSubManager;
using engine::SceneObject;
using Kestrun::Content::FadeTemplates;

// Looks the template up by path, so it works only once SetUp has registered the fade templates.
const engine::Template* Style(const char* path) { return engine::Template::Find(path); }

/// The fade service launched with the game's fade templates, recording every completion.
class FadeGameManagerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Kestrun::Content::RegisterFadeTemplates();
        CorvelCore::Initialize({FadeGameManager::LaunchInitialiser(), PubSubManager::LaunchInitialiser()});
        // Type and time are stored together, so the newest time always belongs to the newest
        // completion, even after a test clears only the list of types.
        FadeGameManager::OnFadeComplete().Add([this](FadeType t) {
            completed.push_back(t);
            completedAt.push_back(engine::Time::UnscaledNow());
        });
    }
    SceneObject& CanvasObject() const { return FadeGameManager::Behaviour()->Owner(); }
    engine::Canvas& FadeCanvas() const { return *CanvasObject().GetComponent<engine::Canvas>(); }
    /// Seconds from now until the next completion (fails after 5 s).
    double SecondsToCompletion() {
        const std::size_t before = completed.size();
        const double start = engine::Time::UnscaledNow();
        for (int i = 0; i < 300 && completed.size() == before; ++i) Frames(1);
        EXPECT_GT(completed.size(), before);
        return completed.empty() ? -1 : completedAt.back() - start;
    }
    /// The overlay draws something opaque and unmasked over the whole canvas.
    bool Covered() const {
        // An inactive canvas shows nothing, whatever its objects would draw, so it never counts as
        // covered.
        if (!CanvasObject().ActiveInHierarchy()) return false;
        std::vector<engine::UIDrawItem> items;
        FadeCanvas().BuildDrawList(items);
        const glm::vec2 size = FadeCanvas().CanvasSize();
        for (const auto& item : items) {
            // One item has to span the canvas alone; several smaller ones that cover it together
            // are not recognised. Masked items are left out because a mask can cut a hole in them.
            const bool whole = item.rect.min.x <= 0 && item.rect.min.y <= 0 && item.rect.Max().x >= size.x &&
                               item.rect.Max().y >= size.y;
            if (whole && item.color.a >= 0.999f && !item.hasMask) return true;
        }
        return false;
    }
    std::string StyleName() const {
        SceneObject* o = FadeGameManager::Behaviour()->FadeObject();
        // An empty name stands for no overlay at all.
        return o ? o->Name() : "";
    }

    std::vector<FadeType> completed;
    std::vector<double> completedAt;
};

// Two frames of tolerance, as a fade can only start and finish on frame boundaries.
constexpr double kSlack = 2.0 / 60.0;

// The canvas stays inactive until a fade needs it, so it neither draws nor takes pointers at other
// times, and launching must not report a completion.
TEST_F(FadeGameManagerTest, LaunchCopiesTheCanvasUnderTheHolderSwitchedOff) {
    ASSERT_NE(FadeGameManager::Behaviour(), nullptr);
    EXPECT_EQ(&CanvasObject(), &CorvelCore::BehavioursHolder()->Find("Fade Game Manager Behaviour")->Object());
    EXPECT_FALSE(CanvasObject().ActiveSelf());
    EXPECT_TRUE(FadeGameManager::CanStartFade());
    EXPECT_TRUE(completed.empty());
}

// Durations run from the request to the report, not to the last movement on screen, which can come
// later.
struct StyleCase {
    const char* path;
    double fadeIn;
    double fadeOut;
};

TEST_F(FadeGameManagerTest, EachStyleCoversThenUncoversAndReportsEachFadeOnce) {
    // The circle style has two stages in each direction, so both of its fades take 1.4 s, while
    // the diagonal one needs longer to uncover than to cover.
    const StyleCase cases[] = {
        {FadeTemplates::AlphaFade, 0.5, 0.5},
        {FadeTemplates::CircleFade, 0.4 + 1.0, 1.0 + 0.4},
        {FadeTemplates::DiagonalFade, 0.5, 0.75},
    };
    for (const auto& c : cases) {
        // Each style must start with an empty list, because the checks compare the whole list and
        // not just its last entry.
        completed.clear();
        FadeGameManager::StartGameFade(FadeType::FadeIn, Style(c.path));
        EXPECT_FALSE(FadeGameManager::CanStartFade()) << c.path;
        EXPECT_TRUE(CanvasObject().ActiveSelf()) << c.path;
        EXPECT_NEAR(SecondsToCompletion(), c.fadeIn, kSlack) << c.path;
        EXPECT_EQ(completed, std::vector<FadeType>{FadeType::FadeIn}) << c.path;
        EXPECT_TRUE(FadeGameManager::CanStartFade()) << c.path;
        Seconds(1.0); // the diagonal squares keep moving after reporting
        EXPECT_TRUE(Covered()) << c.path << ": stays covered";
        EXPECT_EQ(completed.size(), 1u) << c.path;

        FadeGameManager::StartGameFade(FadeType::FadeOut, Style(c.path));
        EXPECT_NEAR(SecondsToCompletion(), c.fadeOut, kSlack) << c.path;
        EXPECT_EQ(completed, (std::vector<FadeType>{FadeType::FadeIn, FadeType::FadeOut})) << c.path;
        // The canvas is already off when the completion has been seen, but the overlay object goes
        // only in the next frame, hence the Frames(1) before the checks below.
        EXPECT_FALSE(CanvasObject().ActiveSelf()) << c.path;
        Frames(1);
        EXPECT_EQ(FadeGameManager::Behaviour()->FadeObject(), nullptr) << c.path;
        EXPECT_EQ(CanvasObject().GetTransform().ChildCount(), 0u) << c.path;
    }
}

// At 0.2 s the 0.5 s alpha fade is still running, so both requests are refused. A single report
// after 1.2 s shows that they were dropped and not queued.
TEST_F(FadeGameManagerTest, ASecondFadeWhileOneRunsIsIgnoredUntilTheFirstReports) {
    FadeGameManager::StartGameFade(FadeType::FadeIn, Style(FadeTemplates::AlphaFade));
    Seconds(0.2);
    FadeGameManager::StartGameFade(FadeType::FadeOut, Style(FadeTemplates::CircleFade));
    FadeGameManager::StartGameFade(FadeType::FadeIn, Style(FadeTemplates::DiagonalFade));
    EXPECT_EQ(StyleName(), "Alpha Fade");
    Seconds(1.0);
    EXPECT_EQ(completed, std::vector<FadeType>{FadeType::FadeIn});

    FadeGameManager::StartGameFade(FadeType::FadeOut, Style(FadeTemplates::AlphaFade));
    EXPECT_NEAR(SecondsToCompletion(), 0.5, kSlack);
    EXPECT_EQ(completed, (std::vector<FadeType>{FadeType::FadeIn, FadeType::FadeOut}));
}

// Changing style must not flash the game: the new overlay has to cover the screen by itself from
// its first frame, because the old one is gone by then.
TEST_F(FadeGameManagerTest, UncoveringWithAnotherStyleSwitchesStyleWhileCovered) {
    FadeGameManager::StartGameFade(FadeType::FadeIn, Style(FadeTemplates::AlphaFade));
    Seconds(0.6);
    ASSERT_TRUE(Covered());
    FadeGameManager::StartGameFade(FadeType::FadeOut, Style(FadeTemplates::CircleFade));
    Frames(1);
    EXPECT_EQ(StyleName(), "Circle Fade");
    EXPECT_EQ(CanvasObject().GetTransform().ChildCount(), 1u) << "the covering alpha overlay is gone";
    // The fresh copy starts fully covering: opaque, seen through a nearly closed circle.
    std::vector<engine::UIDrawItem> items;
    FadeCanvas().BuildDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_GE(items[0].color.a, 0.999f);
    // The inverted mask hides what lies inside the circle and keeps the outside opaque, so a small
    // radius means almost full cover.
    EXPECT_TRUE(items[0].hasMask);
    EXPECT_TRUE(items[0].maskInverted);
    EXPECT_LT(items[0].maskRadius, 20.0f);

    Seconds(0.7); // the circle is opening
    items.clear();
    FadeCanvas().BuildDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_GT(items[0].maskRadius, 200.0f);

    // One frame and 0.7 s of the 1.4 s have passed, so about 0.68 s remain.
    EXPECT_NEAR(SecondsToCompletion(), 1.4 - 0.7 - 1.0 / 60, kSlack);
    EXPECT_FALSE(CanvasObject().ActiveSelf());
}

// The next fade is started from inside the completion handler. The service must therefore be ready
// for a new fade when it reports, and must not switch the canvas off afterwards, or the new
// overlay would vanish. Both fades take 0.5 s, so 1.5 s is enough for the pair.
TEST_F(FadeGameManagerTest, AFadeStartedWhenTheLastOneUncoveredRunsToItsEnd) {
    bool chained = false;
    FadeGameManager::OnFadeComplete().Add([&](FadeType t) {
        // Without this guard the handler would also answer its own fade-in's report.
        if (t != FadeType::FadeOut || chained) return;
        chained = true;
        FadeGameManager::StartGameFade(FadeType::FadeIn, Style(FadeTemplates::AlphaFade));
    });
    FadeGameManager::StartGameFade(FadeType::FadeOut, Style(FadeTemplates::AlphaFade));
    Seconds(1.5);
    EXPECT_EQ(completed, (std::vector<FadeType>{FadeType::FadeOut, FadeType::FadeIn}));
    EXPECT_TRUE(Covered());
    EXPECT_TRUE(FadeGameManager::CanStartFade());
}

TEST_F(FadeGameManagerTest, TheOverlaySortsAboveEveryCanvasAndTakesThePointers) {
    // Fixes the screen size so that {270, 480} is its centre, where the stretched button is hit
    // before the fade starts.
    engine::Screen::SetSize(540, 960);
    auto* game = SceneObject::Create("Game UI");
    game->AddComponent<engine::Canvas>()->sortOrder = 1000;
    game->AddComponent<engine::RectTransform>();
    auto* button = SceneObject::Create("Button", &game->GetTransform());
    button->AddComponent<engine::RectTransform>()->Stretch();
    button->AddComponent<engine::UIImage>();
    EXPECT_EQ(engine::EventSystem::Raycast({270, 480}), button);

    FadeGameManager::StartGameFade(FadeType::FadeIn, Style(FadeTemplates::AlphaFade));
    ASSERT_FALSE(engine::Canvas::Active().empty());
    // The active canvases are ordered from bottom to top, so the last one is drawn over the
    // others, here even over a sort order of 1000.
    EXPECT_EQ(engine::Canvas::Active().back(), &FadeCanvas());
    SceneObject* hit = engine::EventSystem::Raycast({270, 480});
    ASSERT_NE(hit, nullptr);
    // The hit may be the canvas object or anything below it; what matters is that the button no
    // longer receives the pointer.
    EXPECT_TRUE(hit->GetTransform().IsChildOf(CanvasObject().GetTransform()));
}

// Both a template without a fade component and a null template give one message each. The failed
// start must leave nothing behind: no running fade, no active canvas and no stray copy, so that
// the valid fade at the end runs its normal 0.5 s.
TEST_F(FadeGameManagerTest, AStyleTemplateWithoutAFadeIsReportedAndSkipped) {
    const auto* broken = engine::Template::Register(
        "Tests/Not A Fade", "Not A Fade", [](engine::Transform* p) { return SceneObject::Create("Not A Fade", p); });
    engine::LogCapture log;
    FadeGameManager::StartGameFade(FadeType::FadeIn, broken);
    FadeGameManager::StartGameFade(FadeType::FadeIn, nullptr);
    EXPECT_EQ(log.Messages().size(), 2u);
    EXPECT_TRUE(FadeGameManager::CanStartFade());
    EXPECT_FALSE(CanvasObject().ActiveSelf());
    // The rejected copy is removed with a frame's delay, so the child count is checked after one.
    Frames(1);
    EXPECT_EQ(CanvasObject().GetTransform().ChildCount(), 0u);
    FadeGameManager::StartGameFade(FadeType::FadeIn, Style(FadeTemplates::AlphaFade));
    EXPECT_NEAR(SecondsToCompletion(), 0.5, kSlack);
}
} // namespace
