/*
 * Runs the component that builds a tween from its public fields. The fields are filled in before
 * the first frame, because the tween is made when the element starts in that frame, or earlier
 * through CreateTween. From then on the tests steer it through the `tween` handle, or through
 * Tweens with the component's TweenTarget. The finished tween is kept for replay, and it dies with
 * the component.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenAnimation.h"
#include "engine/tween/TweenTestSupport.h"
#include "engine/tween/Tweens.h"
#include "support/EngineOnlyFixture.h"

namespace {
using engine::Ease;
using engine::SceneObject;
using Anim = engine::TweenAnimation;
using engine::Tweens;
using tweentest::FakeGraphic;

// The suite takes the component's own name, so the tests reach the component through the alias
// `Anim`.
class TweenAnimation : public testsupport::EngineOnlyFixture {};

TEST_F(TweenAnimation, BuildsWhenTheElementStartsAndReplaysBothWays) {
    SceneObject* o = SceneObject::Create("element");
    auto* anim = o->AddComponent<Anim>();
    anim->animationType = Anim::AnimationType::Scale;
    anim->endValue = glm::vec3(2.0f);
    anim->duration = 0.5f;
    anim->delay = 0.2f;
    int completions = 0;
    anim->onComplete.Add([&] { ++completions; });
    EXPECT_FALSE(anim->tween.IsActive());

    Frames(1);
    ASSERT_TRUE(anim->tween.IsActive());
    // Delay and duration together take 0.2 + 0.5 = 0.7 s, so 0.8 s is past the end.
    Seconds(0.8);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 2.0f);
    EXPECT_TRUE(anim->tween.IsComplete());
    EXPECT_TRUE(anim->tween.IsActive()) << "kept for replay";
    EXPECT_EQ(completions, 1);

    anim->tween.PlayBackwards();
    // Going back takes the 0.5 s of the tween itself, and 0.6 s covers it.
    Seconds(0.6);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 1.0f);

    // As a screen opens: complete what is running, then restart from the beginning with the delay.
    Tweens::Complete(anim->TweenTarget());
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 2.0f);
    anim->tween.Restart(true);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 1.0f);
    // 11 frames are 0.183 s, just inside the 0.2 s delay, so the start value must still show.
    Frames(11);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 1.0f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 2.0f);
    EXPECT_EQ(completions, 2) << "completing without callbacks raised nothing";
}

// The two animations name their target differently: the fade sits on another object and is given
// the graphic, while the slide sets no target and finds the graphic beside it. Both tweens are
// therefore filed under the same component.
TEST_F(TweenAnimation, FadesAndMovesThroughTheUiInterfaces) {
    SceneObject* panel = SceneObject::Create("panel");
    auto* image = panel->AddComponent<FakeGraphic>();
    SceneObject* driver = SceneObject::Create("driver");
    auto* fade = driver->AddComponent<Anim>();
    fade->animationType = Anim::AnimationType::Fade;
    fade->target = image;
    fade->endFloat = 0.0f;
    fade->duration = 0.3f;
    auto* slide = panel->AddComponent<Anim>();
    slide->animationType = Anim::AnimationType::AnchorPosition;
    slide->endValue = glm::vec3(50.0f, 25.0f, 0.0f);
    slide->duration = 0.3f;
    slide->ease = Ease::Linear;
    EXPECT_EQ(fade->TweenTarget(), image);
    EXPECT_EQ(slide->TweenTarget(), image) << "the component found on its own object";

    Frames(10); // built as the element starts in the first frame, it runs from the second
    // 0.3 s is 18 frames and nine have been played, so the linear slide is at 25.
    EXPECT_NEAR(image->anchored.x, 50.0f * 9.0f / 18.0f, 1e-3f);
    EXPECT_EQ(Tweens::Count(image), 2);
    // One call by target finishes both tweens, though their animations live on different objects.
    Tweens::Complete(image);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(image->anchored, glm::vec2(50.0f, 25.0f));
}

TEST_F(TweenAnimation, CreateTweenOnRequestHonoursFromAndAutoPlay) {
    SceneObject* o = SceneObject::Create("hidden");
    // The object is inactive, so the tween here comes from the explicit CreateTween call. It also
    // advances later while the object stays inactive.
    o->SetActive(false);
    o->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    auto* anim = o->AddComponent<Anim>();
    anim->animationType = Anim::AnimationType::LocalMove;
    anim->endValue = glm::vec3(0.0f, -100.0f, 0.0f);
    // Turns endValue into the place the motion comes from: y jumps to -100 and the tween returns
    // it to the 0 it had before.
    anim->isFrom = true;
    anim->autoPlay = false;
    anim->duration = 0.25f;

    engine::Tween t = anim->CreateTween();
    ASSERT_TRUE(t.IsActive());
    EXPECT_EQ(anim->CreateTween(), t) << "kept unless regenerated";
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().y, -100.0f) << "a From animation jumps at once";
    Frames(20);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().y, -100.0f) << "not playing on its own";
    anim->tween.Play();
    // 0.25 s is 15 frames, so 20 finish the tween.
    Frames(20);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().y, 0.0f);
}

TEST_F(TweenAnimation, DestroyingTheAnimationKillsItsTween) {
    SceneObject* element = SceneObject::Create("element");
    SceneObject* driver = SceneObject::Create("driver");
    auto* anim = driver->AddComponent<Anim>();
    anim->animationType = Anim::AnimationType::LocalMove;
    // The target is a graphic, yet LocalMove moves the transform of the object it sits on.
    anim->target = element->AddComponent<FakeGraphic>();
    anim->endValue = glm::vec3(10.0f, 0.0f, 0.0f);
    // Endless, so the tween cannot have ended by itself when it is found inactive below.
    anim->loops = -1;
    Frames(10);
    // A copy of the handle, needed because the component that holds `tween` is destroyed with the
    // driver.
    engine::Tween t = anim->tween;
    ASSERT_TRUE(t.IsPlaying());
    SceneObject::Destroy(driver);
    Frames(1);
    EXPECT_FALSE(t.IsActive());
    const float x = element->GetTransform().LocalPosition().x;
    Frames(10);
    EXPECT_FLOAT_EQ(element->GetTransform().LocalPosition().x, x);
}
} // namespace
