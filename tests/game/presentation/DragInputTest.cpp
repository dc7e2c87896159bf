/*
 * Feeds pointer events to a full-screen drag surface and checks the velocity and the press
 * callback that come out. Events are queued through Input() and the results are read after a frame
 * has run. Velocity is movement as a fraction of the screen size, summed over a frame, held for a
 * while and then dropped to zero. One finger at a time owns the surface.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "game/presentation/DragInput.h"
#include "support/HeadlessFixture.h"

namespace {
using Kestrun::Scripts::UI::Gameplay::DragInput;
using namespace engine;

class DragInputTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // With a width of 500, the 50 px moves used in most tests come to 50 / 500 = 0.1.
        Screen::SetSize(500, 1000);
        auto* root = SceneObject::Create("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<RectTransform>();
        auto* surface = SceneObject::Create("Drag Surface", &root->GetTransform());
        surface->AddComponent<RectTransform>()->Stretch();
        surface->AddComponent<UIImage>()->color = Color::Clear();
        drag = surface->AddComponent<DragInput>();
        drag->OnPressDown.Add([this] { ++presses; });
        Frames(1);
    }
    DragInput* drag = nullptr;
    int presses = 0;
};

TEST_F(DragInputTest, PressWithoutMovementLeavesVelocityZeroAndAnnouncesOnce) {
    Input().PointerDown(1, {250, 500});
    Frames(3);
    EXPECT_EQ(drag->Velocity(), glm::vec2(0, 0));
    EXPECT_EQ(presses, 1);
}

TEST_F(DragInputTest, VelocityIsTheLastStepAsAFractionOfTheScreen) {
    Input().PointerDown(1, {100, 500});
    Frames(1);
    Input().PointerMove(1, {150, 500}); // a tenth of the width to the right
    Frames(1);
    EXPECT_NEAR(drag->Velocity().x, 0.1f, 1e-6f);
    // Ten frames are about 0.17 s, short of the rest time; the 25 that follow carry it past half a
    // second.
    Frames(10);
    EXPECT_NEAR(drag->Velocity().x, 0.1f, 1e-6f) << "held until the rest time";
    Frames(25); // 0.5 s without a drag event
    EXPECT_EQ(drag->Velocity(), glm::vec2(0, 0));
}

TEST_F(DragInputTest, LiftingClearsVelocityAtOnce) {
    Input().PointerDown(1, {100, 500});
    Input().PointerMove(1, {150, 500});
    Frames(1);
    // Lifts at the last dragged point, so the zero comes from the lift itself, not from a step
    // back or the rest time.
    Input().PointerUp(1, {150, 500});
    Frames(1);
    EXPECT_EQ(drag->Velocity(), glm::vec2(0, 0));
}

TEST_F(DragInputTest, SteeringIsTheSameHoweverTheMotionIsSplit) {
    // One frame's movement of 50 px in one event, in two, and in five.
    for (int pieces : {1, 2, 5}) {
        SCOPED_TRACE(pieces);
        Input().PointerDown(1, {100, 500});
        Frames(1);
        // With five pieces the events land at 110, 120, 130, 140 and 150, each a step of 0.02.
        // Only their sum gives 0.1; keeping just the last event would give 0.02.
        for (int i = 1; i <= pieces; ++i)
            Input().PointerMove(1, {100.0f + 50.0f * static_cast<float>(i) / static_cast<float>(pieces), 500});
        Frames(1);
        EXPECT_NEAR(drag->Velocity().x, 0.1f, 1e-6f);
        Input().PointerUp(1, {150, 500});
        Frames(1);
    }
}

TEST_F(DragInputTest, OnlyTheFirstFingerSteersUntilItIsLifted) {
    Input().PointerDown(1, {100, 500});
    Frames(1);
    Input().PointerDown(2, {400, 500});
    // Would read as -100 / 500 = -0.2 if this finger were followed.
    Input().PointerMove(2, {300, 500});
    Frames(1);
    EXPECT_EQ(drag->Velocity(), glm::vec2(0, 0)) << "the second finger does not steer";
    EXPECT_EQ(presses, 1) << "nor does its press announce";
    Input().PointerMove(1, {150, 500});
    Frames(1);
    EXPECT_NEAR(drag->Velocity().x, 0.1f, 1e-6f);
    Input().PointerUp(2, {300, 500});
    Frames(1);
    EXPECT_NEAR(drag->Velocity().x, 0.1f, 1e-6f) << "lifting the other finger changes nothing";

    // Once the first is lifted, the next press is followed.
    Input().PointerUp(1, {150, 500});
    // Lift and new press arrive in the same frame, so ownership must pass on in event order.
    Input().PointerDown(2, {300, 500});
    Input().PointerMove(2, {250, 500});
    Frames(1);
    EXPECT_EQ(presses, 2);
    EXPECT_NEAR(drag->Velocity().x, -0.1f, 1e-6f);
}

TEST_F(DragInputTest, ResizingChangesTheNormalisationFromTheNextEvent) {
    Input().PointerDown(1, {100, 500});
    Input().PointerMove(1, {150, 500});
    Frames(1);
    Screen::SetSize(1000, 500);
    Input().PointerMove(1, {200, 250});
    Frames(1);
    // The step is the difference of two normalised positions: 200 / 1000 = 0.2 now against 150 /
    // 500 = 0.3 before the resize. It is negative although the finger moved right.
    EXPECT_NEAR(drag->Velocity().x, 0.2f - 0.3f, 1e-6f);
}
} // namespace
