// The indicators a crowd carries as assembled for the road: the count label, the addition label
// under it and the ground circle.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldText.h"
#include "game/crowds/Unit.h"
#include "game/presentation/AdditionDisplay.h"
#include "game/presentation/AlignmentView.h"
#include "game/presentation/CrowdCircle.h"
#include "game/presentation/UICrowdCountDisplay.h"
#include "support/CrowdScene.h"

namespace {
using namespace Kestrun::Scripts::UI;
using Kestrun::Scripts::Systems::Crowds::Crowd;
using Kestrun::Scripts::Systems::Crowds::Unit;

// Owns one crowd and the three indicators found among its children. The asserts in SetUp end it at
// the first missing indicator, before a test body can dereference a null pointer.
class CrowdIndicatorsTest : public testsupport::CrowdFixture {
protected:
    void SetUp() override {
        CrowdFixture::SetUp();
        crowd = MakeCrowd("Crowd", {2, 0, 10});
        count = crowd->Owner().GetComponentInChildren<UICrowdCountDisplay>();
        addition = crowd->Owner().GetComponentInChildren<AdditionDisplay>();
        circle = crowd->Owner().GetComponentInChildren<CrowdCircle>();
        ASSERT_NE(count, nullptr);
        ASSERT_NE(addition, nullptr);
        ASSERT_NE(circle, nullptr);
        // Kept before any pop-up has played, because the fade changes the text's alpha; later
        // checks compare against this starting colour.
        defaultColor = addition->text->color;
    }
    // Reads x alone, so these checks say nothing about y or z.
    float Scale(const engine::Component* c) const { return c->GetTransform().LocalScale().x; }
    engine::Color CircleColor() const { return circle->renderer->GetColor(CrowdCircle::BaseColor); }

    Crowd* crowd = nullptr;
    UICrowdCountDisplay* count = nullptr;
    AdditionDisplay* addition = nullptr;
    CrowdCircle* circle = nullptr;
    engine::Color defaultColor;
};

// Hiding is done through a scale of zero, while the text is still kept up to date: after the
// wipe-out it reads "0" although nobody sees it.
TEST_F(CrowdIndicatorsTest, TheCountLabelIsHiddenAtZeroAndShownOtherwise) {
    EXPECT_EQ(count->text->text, "0");
    EXPECT_EQ(Scale(count), 0.0f);
    crowd->AddUnits(3);
    EXPECT_EQ(count->text->text, "3");
    EXPECT_EQ(Scale(count), 1.0f);
    crowd->RemoveAllUnits();
    EXPECT_EQ(count->text->text, "0");
    EXPECT_EQ(Scale(count), 0.0f);
    crowd->AddUnits(1);
    EXPECT_EQ(Scale(count), 1.0f);
    EXPECT_EQ(count->back->backgroundColor, crowd->colorSettings->uiColor);
}

TEST_F(CrowdIndicatorsTest, TheCountLabelHoversAboveTheCrowdCentre) {
    crowd->AddUnits(12);
    Seconds(2);
    // The centre is read after the two seconds, so label and centre are compared at the same
    // moment, however the units have moved meanwhile.
    const glm::vec3 expected = crowd->CrowdCenter() + count->offset;
    const glm::vec3 at = count->GetTransform().Position();
    EXPECT_NEAR(glm::length(at - expected), 0.0f, 1e-3f);
}

TEST_F(CrowdIndicatorsTest, AnAdditionShowsPlusTheUnitsAddedThenRisesAndFades) {
    crowd->AddUnits(1);
    EXPECT_EQ(addition->text->text, "") << "no label for a crowd's first unit";
    EXPECT_FALSE(addition->Animation().IsActive());
    crowd->AddUnits(4);
    // Follows the +4 with no frame between, so the label must name the latest batch alone: "+10",
    // not the sum 14 nor the count 15. The scale is still zero because the restarted pop-up has
    // not run a frame yet.
    crowd->AddUnits(10);
    EXPECT_EQ(addition->text->text, "+10");
    EXPECT_EQ(Scale(addition), 0.0f);
    // The half second of hold and the 1.5 s rise end at 2.0 s, which leaves half a second to
    // spare.
    Seconds(2.5);
    EXPECT_NEAR(Scale(addition), 1.0f, 1e-4f);
    EXPECT_NEAR(addition->GetTransform().LocalPosition().y, 10.0f, 1e-3f);
    EXPECT_NEAR(addition->text->color.a, 0.0f, 1e-4f);
}

TEST_F(CrowdIndicatorsTest, ThePopUpHoldsItsColourForHalfASecondThenRisesAndFades) {
    crowd->AddUnits(3);
    crowd->AddUnits(6);
    // Falls between the end of the pop-in at 0.3 s and the start of rise and fade at 0.5 s, the
    // stretch in which nothing should change.
    Seconds(0.45);
    EXPECT_NEAR(Scale(addition), 1.0f, 0.02f) << "popped in over 0.3 s";
    EXPECT_EQ(addition->text->color.a, defaultColor.a) << "the fade starts at 0.5 s";
    EXPECT_NEAR(addition->GetTransform().LocalPosition().y, 0.0f, 1e-4f) << "the rise starts at 0.5 s";
    Seconds(0.8); // 1.25 s in: half of the 1.5 s rise, linear
    // Half of the full rise of 10. The rise covers about 6.7 units a second, so the tolerance of
    // 0.25 forgives roughly two frames of timing.
    EXPECT_NEAR(addition->GetTransform().LocalPosition().y, 5.0f, 0.25f);
    EXPECT_LT(addition->text->color.a, defaultColor.a);
    EXPECT_GT(addition->text->color.a, 0.0f);
}

TEST_F(CrowdIndicatorsTest, NoLabelForRemovalsOrAClampedAddition) {
    crowd->AddUnits(200);
    // Lets the +200 pop-up fade out completely; a restart by the steps below would then show as
    // alpha jumping back up.
    Seconds(3);
    const std::string shown = addition->text->text;
    crowd->AddUnits(30); // clamped to 0
    std::vector<Unit*> units;
    crowd->PointIndexByUnit().Units(units);
    crowd->RemoveUnit(units[0]);
    EXPECT_EQ(addition->text->text, shown);
    EXPECT_NEAR(addition->text->color.a, 0.0f, 1e-4f) << "the faded label was not restarted";
}

TEST_F(CrowdIndicatorsTest, ASecondAdditionRestartsThePopUpFromTheStart) {
    crowd->AddUnits(5);
    crowd->AddUnits(10);
    Seconds(1.2);
    // At 1.2 s the rise has run 0.7 of its 1.5 s, about 4.7 units. These asserts prove the old
    // animation is well under way before it is interrupted.
    ASSERT_GT(addition->GetTransform().LocalPosition().y, 0.5f);
    ASSERT_LT(addition->text->color.a, defaultColor.a);
    crowd->AddUnits(7);
    EXPECT_EQ(addition->text->text, "+7");
    EXPECT_EQ(Scale(addition), 0.0f);
    EXPECT_EQ(addition->GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(addition->text->color, defaultColor);
    // Three frames are 0.05 s, well inside the new hold, so height gained here could only come
    // from the earlier rise still running.
    Frames(3);
    EXPECT_LT(addition->GetTransform().LocalPosition().y, 0.01f) << "the old rise was stopped";
}

TEST_F(CrowdIndicatorsTest, TheCircleKeepsItsLargestSizeThenBurstsWhenTheCrowdIsWipedOut) {
    crowd->AddUnits(9);
    // Nine units give 2 * 1.5 + 3 = 6, the size that must survive the removals below.
    EXPECT_NEAR(Scale(circle), 2.0f * 1.5f + 3.0f, 1e-5f);
    EXPECT_EQ(CircleColor(), crowd->colorSettings->uiColor);
    std::vector<Unit*> units;
    crowd->PointIndexByUnit().Units(units);
    // Leaves exactly one unit alive. Writing i + 1 < size() rather than i < size() - 1 also keeps
    // the unsigned arithmetic from wrapping on an empty list.
    for (std::size_t i = 0; i + 1 < units.size(); ++i) crowd->RemoveUnit(units[i]);
    EXPECT_NEAR(Scale(circle), 6.0f, 1e-5f) << "the circle never shrinks";

    crowd->RemoveUnit(units.back());
    // Taken right after the last removal, so the delay and the burst are both measured from the
    // wipe-out.
    const double wiped = engine::Time::Now();
    Seconds(0.95);
    EXPECT_NEAR(Scale(circle), 6.0f, 1e-5f) << "it waits a second";
    float lastScale = Scale(circle);
    float lastAlpha = CircleColor().a;
    // Runs past the one second of waiting and the half second of burst, with 0.1 s to spare. Each
    // frame is compared with the one before, so a single step back in size or in fading fails.
    while (engine::Time::Now() - wiped < 1.6) {
        Frames(1);
        EXPECT_GE(Scale(circle), lastScale);
        EXPECT_LE(CircleColor().a, lastAlpha + 1e-6f);
        lastScale = Scale(circle);
        lastAlpha = CircleColor().a;
    }
    EXPECT_NEAR(Scale(circle), 30.0f, 1e-4f);
    EXPECT_NEAR(CircleColor().a, 0.0f, 1e-5f);

    // Burst for good: later counts leave it be.
    crowd->AddUnits(50);
    Frames(1);
    EXPECT_NEAR(Scale(circle), 30.0f, 1e-4f);
}

TEST_F(CrowdIndicatorsTest, TheBurstTakesHalfASecondAfterTheDelay) {
    crowd->AddUnits(4);
    crowd->RemoveAllUnits();
    const double wiped = engine::Time::Now();
    // Four units give a circle of 2 * 1 + 3 = 5; the small margin makes the first real growth end
    // the wait, not rounding.
    FramesUntil([this] { return Scale(circle) > 2.0f * 1.0f + 3.0f + 1e-4f; }, 200);
    const double started = engine::Time::Now() - wiped;
    EXPECT_GE(started, 1.0 - 1e-6);
    // Two and a half frames of slack, since growth can only be noticed at a frame's end.
    EXPECT_LT(started, 1.0 + 2.5 / 60.0);
    FramesUntil([this] { return Scale(circle) >= 30.0f - 1e-4f; }, 200);
    EXPECT_NEAR(engine::Time::Now() - wiped - started, 0.5, 2.5 / 60.0);
}

TEST_F(CrowdIndicatorsTest, AWipedOutCrowdsCircleFadesBeforeItSpreadsOverTheRoad) {
    crowd->AddUnits(16);
    const float startAlpha = CircleColor().a;
    crowd->RemoveAllUnits();
    // Wider than the road (17), the circle would wash the screen in the crowd's colour.
    FramesUntil([this] { return Scale(circle) > 17.0f; }, 200);
    // Repeats the waited-for condition, so a wait that ended without it fails here and the alpha
    // check is not made on a circle that never grew.
    ASSERT_GT(Scale(circle), 17.0f);
    EXPECT_LT(CircleColor().a, startAlpha * 0.1f);
}

TEST_F(CrowdIndicatorsTest, ThePopUpRisesFromAboveTheCountNotOverIt) {
    crowd->AddUnits(3);
    crowd->AddUnits(6);
    // The pop-in is over at 0.3 s and the rise starts at 0.5 s, so the label is at full size and
    // at its lowest point here.
    Seconds(0.35);
    const float countY = count->GetTransform().Position().y, popY = addition->GetTransform().Position().y;
    // The count's plate is about its text's size high; the pop-up's letters clear it.
    EXPECT_GT(popY - countY, 0.5f * (count->text->size + addition->text->size));
}

TEST_F(CrowdIndicatorsTest, TheLabelsTurnTheirFaceToTheCamera) {
    auto* cameraObject = engine::SceneObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->GetTransform().SetPosition({0, 20, -15});
    cameraObject->GetTransform().LookAt({0, 0, 10});
    crowd->AddUnits(4);
    // Turns the parent by 35 degrees, so labels that merely inherit the crowd's rotation would
    // fail the check.
    crowd->GetTransform().SetRotation(glm::angleAxis(glm::radians(35.0f), glm::vec3(0, 1, 0)));
    Frames(1);
    const glm::vec3 look = cameraObject->GetTransform().Forward();
    // The casts give both pointers one common type, without which the braced list cannot be
    // deduced.
    for (const engine::Component* label :
         {static_cast<const engine::Component*>(count), static_cast<const engine::Component*>(addition)}) {
        EXPECT_NE(label->Owner().GetComponent<AlignmentView>(), nullptr);
        // Forward points the same way as the camera's forward, not back at it. A dot product of
        // 0.999 allows about 2.6 degrees.
        EXPECT_GT(glm::dot(label->GetTransform().Forward(), look), 0.999f) << label->Owner().Name();
    }
}

} // namespace
