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
    EventSystem::Press(1, {250, 500});
    Frames(3);
    EXPECT_EQ(drag->Velocity(), glm::vec2(0, 0));
    EXPECT_EQ(presses, 1);
}

TEST_F(DragInputTest, VelocityIsTheLastStepAsAFractionOfTheScreen) {
    EventSystem::Press(1, {100, 500});
    Frames(1);
    EventSystem::Move(1, {150, 500}); // a tenth of the width to the right
    Frames(1);
    EXPECT_NEAR(drag->Velocity().x, 0.1f, 1e-6f);
    Frames(10);
    EXPECT_NEAR(drag->Velocity().x, 0.1f, 1e-6f) << "held until the rest time";
    Frames(25); // 0.5 s without a drag event
    EXPECT_EQ(drag->Velocity(), glm::vec2(0, 0));
}

TEST_F(DragInputTest, LiftingClearsVelocityAtOnce) {
    EventSystem::Press(1, {100, 500});
    EventSystem::Move(1, {150, 500});
    Frames(1);
    EventSystem::Release(1, {150, 500});
    Frames(1);
    EXPECT_EQ(drag->Velocity(), glm::vec2(0, 0));
}

TEST_F(DragInputTest, ResizingChangesTheNormalisationFromTheNextEvent) {
    EventSystem::Press(1, {100, 500});
    EventSystem::Move(1, {150, 500});
    Frames(1);
    Screen::SetSize(1000, 500);
    EventSystem::Move(1, {200, 250});
    Frames(1);
    EXPECT_NEAR(drag->Velocity().x, 0.2f - 0.3f, 1e-6f);
}
} // namespace
