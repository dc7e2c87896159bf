/*
 * Checks that UI elements work as tween targets, and that their screen positions and masks stay
 * consistent. Tweens are started from code or by TweenAnimation components, then Seconds() lets
 * time pass and the tests read the components' fields back. The position test converts screen
 * pixels to a placement and back, and the mask test holds the draw list and the hit test to the
 * same circle. The elements hang under one canvas built in SetUp().
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/platform/Screen.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UIGraphic.h"
#include "support/EngineOnlyFixture.h"

namespace {
using namespace engine;

class UITweenTargetsTest : public testsupport::EngineOnlyFixture {
protected:
    void SetUp() override {
        EngineOnlyFixture::SetUp();
        Screen::SetSize(540, 960); // half the reference: 2 canvas units a pixel
        root = SceneObject::Create("Canvas");
        canvas = root->AddComponent<Canvas>();
        root->AddComponent<RectTransform>();
    }
    SceneObject* Element(const char* name, Transform* parent = nullptr) {
        auto* o = SceneObject::Create(name, parent ? parent : &root->GetTransform());
        o->AddComponent<RectTransform>()->Anchor({0.5f, 0.5f}, {200, 200});
        return o;
    }
    SceneObject* root = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UITweenTargetsTest, ImagesAndTextsFadeAndDieWithTheirComponent) {
    auto* image = Element("Image")->AddComponent<UIImage>();
    auto* text = Element("Label")->AddComponent<UIText>();
    image->color = Color(0.2f, 0.3f, 0.4f, 1.0f);
    Tweens::Fade(*image, 0.0f, 0.5f).SetEase(Ease::Linear);
    Tweens::ColorTo(*text, Color(1, 0, 0, 0.5f), 0.5f);
    Seconds(0.25);
    // Half of the 0.5 s has passed, so a linear fade from 1 to 0 stands at 0.5; another ease could
    // give another value here. The tolerance of 0.05 equals 0.025 s of fading.
    EXPECT_NEAR(image->color.a, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(image->color.r, 0.2f) << "a fade keeps the colour";
    Seconds(0.3);
    // At 0.55 s the tween is over and must have left exactly its end value, not one close to it.
    EXPECT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(text->color, Color(1, 0, 0, 0.5f));

    Tweens::Fade(*image, 1.0f, 1.0f);
    EXPECT_EQ(Tweens::Count(image), 1);
    SceneObject::Destroy(&image->Owner());
    Frames(2);
    // The 1 s fade is not stopped by hand: it has to go with its target, long before its time is
    // up. The count covers all targets, so the earlier tweens must be gone too.
    EXPECT_EQ(Tweens::TotalActive(), 0);
}

TEST_F(UITweenTargetsTest, AuthoredAnimationsFadeAndMoveUIElements) {
    SceneObject* panel = nullptr;
    TweenAnimation* fade = nullptr;
    TweenAnimation* move = nullptr;
    {
        ConstructionScope scope;
        panel = Element("Panel");
        panel->AddComponent<UIImage>()->color = Color::White();
        fade = panel->AddComponent<TweenAnimation>();
        fade->animationType = TweenAnimation::AnimationType::Fade;
        fade->endFloat = 0.0f;
        fade->duration = 0.5f;
        move = panel->AddComponent<TweenAnimation>();
        move->animationType = TweenAnimation::AnimationType::AnchorPosition;
        move->endValue = {300, -120, 0};
        move->duration = 0.5f;
    }
    // Nothing here starts the tweens by hand: the components run them from the fields filled in
    // above, and 0.6 s outlasts their 0.5 s.
    Seconds(0.6);
    EXPECT_EQ(panel->GetComponent<UIImage>()->color.a, 0.0f);
    EXPECT_EQ(panel->GetComponent<RectTransform>()->anchoredPosition, glm::vec2(300, -120));
    // Both animations sit on the same panel, and the animation type decides which component each
    // one drives.
    EXPECT_EQ(fade->TweenTarget(), panel->GetComponent<UIImage>());
    EXPECT_EQ(move->TweenTarget(), panel->GetComponent<RectTransform>());
}

TEST_F(UITweenTargetsTest, WorldPositionIsThePivotInScreenPixelsAndRoundTrips) {
    auto* group = Element("Group");
    group->GetComponent<RectTransform>()->Anchor({0.25f, 0.75f}, {400, 400}, {30, -10});
    group->GetTransform().SetLocalScale(0.5f);
    auto* child = Element("Child", &group->GetTransform());
    auto* rect = child->GetComponent<RectTransform>();
    // Stretched anchors, an off-centre pivot and a half-size parent all enter the conversion, so
    // SetWorldPosition has to undo each of them.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 0.5f};
    rect->pivot = {0.2f, 0.9f};

    // The group stands at (270 + 30, 1440 - 10) canvas units, a pixel for every two.
    EXPECT_EQ(group->GetComponent<RectTransform>()->WorldPosition(), glm::vec3(150, 715, 0));
    for (const glm::vec3& p : {glm::vec3(10, 20, 0), glm::vec3(270, 480, 5), glm::vec3(-40, 900, 0)}) {
        rect->SetWorldPosition(p);
        const glm::vec3 back = rect->WorldPosition();
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        // Depth is dropped: even the point with z = 5 reads back 0.
        EXPECT_EQ(back.z, 0.0f);
    }
    // Half a pixel per canvas unit times the group's scale of 0.5 gives 0.25, so moving the child
    // by one pixel takes 4 of its own units.
    EXPECT_EQ(rect->PixelsPerUnit(), glm::vec2(0.25f, 0.25f));
}

TEST_F(UITweenTargetsTest, MaskShapeMovesTheCircleWithoutScalingWhatItMasks) {
    auto* holder = SceneObject::Create("Masked", &root->GetTransform());
    holder->AddComponent<RectTransform>()->Stretch();
    auto* circle = Element("Circle", &holder->GetTransform());
    auto* picture = SceneObject::Create("Picture", &holder->GetTransform());
    picture->AddComponent<RectTransform>()->Stretch();
    picture->AddComponent<UIImage>();
    auto* mask = holder->AddComponent<UIMask>();
    // The shape is a sibling of the picture, not its parent, so its scale can resize the mask
    // without reaching the picture.
    mask->shape = circle->GetComponent<RectTransform>();
    mask->inverted = true;
    circle->GetTransform().SetLocalScale(3.0f);

    std::vector<UIDrawItem> items;
    canvas->BuildDrawList(items);
    // Only the picture has a graphic; the holder and the circle carry rectangles and add no item.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].rect.size, canvas->CanvasSize()) << "the picture is not scaled by the circle";
    EXPECT_TRUE(items[0].hasMask);
    EXPECT_TRUE(items[0].maskInverted);
    // 200 units * 3 = 600 across, hence a radius of 300, around the middle of the 1080 x 1920
    // canvas.
    EXPECT_FLOAT_EQ(items[0].maskRadius, 300.0f);
    EXPECT_EQ(items[0].maskCenter, glm::vec2(540, 960));

    // Pointers obey the same circle: inside the hole nothing is hit.
    EXPECT_EQ(EventSystem::Raycast({270, 480}), nullptr);
    // On screen the hole has a radius of 150 px around (270, 480). This point lies about 523 px
    // away, where the inverted mask leaves the picture visible.
    EXPECT_EQ(EventSystem::Raycast({20, 20}), picture);
}
} // namespace
