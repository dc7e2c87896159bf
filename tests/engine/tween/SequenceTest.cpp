/*
 * Plays sequences on the engine's frame loop and checks where their tweens and callbacks fall in
 * time. The tests build a timeline with chained calls, step it with Frames or Seconds, and read
 * back transforms, colours, counters or logs. A frame lasts 1/60 s, so the frame counts are chosen
 * to land on, just before or just after a point of the timeline. A sequence has to be built before
 * its first frame, since it refuses changes once it has run. Finished sequences are killed unless
 * auto-kill is turned off, which the tests do where they replay or query one afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenTestSupport.h"
#include "engine/tween/Tweens.h"
#include "support/EngineOnlyFixture.h"

namespace {
using engine::Ease;
using engine::SceneObject;
using engine::Sequence;
using engine::Tween;
using engine::Tweens;
using tweentest::FakeGraphic;

class TweenSequence : public testsupport::EngineOnlyFixture {};

// The scale fills 0 to 0.3 s. The rise is appended at 0.3 s and its delay counts as timeline, so
// it moves from 0.5 to 2.0 s, exactly alongside the inserted fade. That makes the whole sequence
// 2.0 s long.
TEST_F(TweenSequence, AppendInsertAndDelayPlaceTweensOnTheTimeline) {
    SceneObject* label = SceneObject::Create("label");
    auto* text = label->AddComponent<FakeGraphic>();
    engine::Transform& t = label->GetTransform();
    t.SetLocalScale(0.0f);
    // Pop up, then (0.2 s later) rise, while fading from 0.5 s on.
    Sequence seq = Tweens::NewSequence()
                       .Append(Tweens::Scale(t, 1.0f, 0.3f).SetEase(Ease::OutBack))
                       .Append(Tweens::LocalMoveY(t, 10.0f, 1.5f).SetDelay(0.2f).SetEase(Ease::Linear))
                       .Insert(0.5f, Tweens::Fade(*text, 0.0f, 1.5f));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    Frames(9); // 0.15 s
    // 0.15 s is half of the 0.3 s scale, and scaling from 0 to 1 makes the scale equal to the
    // eased value itself.
    EXPECT_NEAR(t.LocalScale().x, engine::EvaluateEase(Ease::OutBack, 0.5f), 1e-4f);
    Frames(15); // 0.4 s
    EXPECT_FLOAT_EQ(t.LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 0.0f) << "the rise waits its delay";
    EXPECT_FLOAT_EQ(text->color.a, 1.0f);
    Frames(51); // 1.25 s
    // (1.25 - 0.5) / 1.5 = 0.5, so the linear rise is at half of 10.
    EXPECT_NEAR(t.LocalPosition().y, 5.0f, 1e-3f);
    // The fade sets no ease and so follows the default, OutQuad: 1 - 0.75 leaves an alpha of 0.25.
    EXPECT_NEAR(text->color.a, 1.0f - engine::EvaluateEase(Ease::OutQuad, 0.5f), 1e-4f);
    Frames(45); // 2.0 s
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(text->color.a, 0.0f);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(Tweens::TotalActive(), 0);
}

// Both tweens drive the same axis, so the second must start from 5, where the first leaves it. Had
// it read its start when it was created, it would run from 0.
TEST_F(TweenSequence, ATweenReadsItsStartWhenTheTimelineReachesIt) {
    SceneObject* o = SceneObject::Create("o");
    Tweens::NewSequence()
        .Append(Tweens::LocalMoveX(o->GetTransform(), 5.0f, 0.5f))
        .Append(Tweens::LocalMoveX(o->GetTransform(), 10.0f, 0.5f).SetEase(Ease::Linear));
    Frames(45);
    // 45 frames are 0.75 s, half way through the second tween: 5 + 0.5 * (10 - 5) = 7.5.
    EXPECT_NEAR(o->GetTransform().LocalPosition().x, 7.5f, 1e-3f);
}

TEST_F(TweenSequence, CallbacksRunInTheFrameThePlayheadReachesThem) {
    std::vector<std::string> log;
    // The logged frame numbers are relative to this one, which keeps the expected strings
    // independent of frames run before the test.
    long long startFrame = engine->FrameCount();
    // Builds a callback that logs its name and frame. `name` is captured by copy because the
    // parameter is gone by the time the callback runs.
    auto at = [&](std::string name) {
        return [&log, this, startFrame, name] {
            log.push_back(name + "@" + std::to_string(engine->FrameCount() - startFrame));
        };
    };
    Sequence seq = Tweens::NewSequence()
                       .InsertCallback(0.0f, at("start"))
                       .InsertCallback(0.25f, at("quarter"))
                       .AppendInterval(0.5f)
                       .AppendCallback(at("end"))
                       .OnComplete(at("complete"));
    // The callback inserted at 0.25 s already stretches the sequence to that point, so the
    // interval is appended from there: 0.25 + 0.5 = 0.75.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.75f);
    Seconds(1.0);
    // 0.25 s is frame 15 and 0.75 s is frame 45. A callback at 0 waits for the first update, and
    // OnComplete comes after a callback placed at the very end.
    EXPECT_EQ(log, (std::vector<std::string>{"start@1", "quarter@15", "end@45", "complete@45"}));
}

// Callback "a" sits at 0.3 s and "b" at 0.6 s. The closing interval moves the end to 0.7 s, so "b"
// lies inside the timeline and is crossed again on the way back.
TEST_F(TweenSequence, PlaysBackwardToItsStartRunningCallbacksInReverse) {
    SceneObject* o = SceneObject::Create("o");
    o->GetTransform().SetLocalScale(0.5f);
    std::vector<std::string> log;
    Sequence seq = Tweens::NewSequence()
                       .Append(Tweens::Scale(o->GetTransform(), 1.0f, 0.3f))
                       .AppendCallback([&] { log.push_back("a"); })
                       .Append(Tweens::LocalMoveX(o->GetTransform(), 4.0f, 0.3f))
                       .AppendCallback([&] { log.push_back("b"); })
                       .AppendInterval(0.1f)
                       .SetAutoKill(false);
    Seconds(0.8);
    ASSERT_TRUE(seq.IsComplete());
    // The forward run has logged both callbacks; clearing leaves just the backward ones to
    // compare.
    log.clear();

    seq.PlayBackwards();
    Seconds(0.8);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 0.5f);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, 0.0f);
    EXPECT_FALSE(seq.IsPlaying());
    // Reaching the start stops the sequence without killing it, which is what allows the Restart
    // below.
    EXPECT_TRUE(seq.IsActive());

    log.clear();
    seq.Restart();
    Seconds(0.8);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, 4.0f);
}

// Completing after 0.05 s must still land the second tween, which has not begun by then. The flag
// governs the inner callback and OnComplete alike, while the end values and the auto-kill are the
// same either way.
TEST_F(TweenSequence, CompleteRunsInnerCallbacksOnlyWhenAsked) {
    for (bool withCallbacks : {false, true}) {
        SceneObject* o = SceneObject::Create("o");
        int inner = 0;
        int done = 0;
        Sequence seq = Tweens::NewSequence()
                           .Append(Tweens::LocalMoveX(o->GetTransform(), 2.0f, 0.5f))
                           .AppendCallback([&] { ++inner; })
                           .Append(Tweens::LocalMoveY(o->GetTransform(), 3.0f, 0.5f))
                           .OnComplete([&] { ++done; });
        Frames(3);
        seq.Complete(withCallbacks);
        EXPECT_EQ(o->GetTransform().LocalPosition(), glm::vec3(2, 3, 0));
        EXPECT_EQ(inner, withCallbacks ? 1 : 0);
        EXPECT_EQ(done, withCallbacks ? 1 : 0);
        EXPECT_FALSE(seq.IsActive());
    }
}

// A tween handed to a sequence gives up control of its own life: Kill on its handle is ignored,
// and killing the sequence ends it too, leaving the object where it was.
TEST_F(TweenSequence, KillTakesItsTweensWithIt) {
    SceneObject* o = SceneObject::Create("o");
    Tween move = Tweens::LocalMoveX(o->GetTransform(), 2.0f, 1.0f);
    Sequence seq = Tweens::NewSequence().Append(move);
    Frames(30);
    const float x = o->GetTransform().LocalPosition().x;
    move.Kill(); // a tween inside a sequence is driven by it
    EXPECT_TRUE(move.IsActive());
    seq.Kill();
    EXPECT_FALSE(move.IsActive());
    Frames(30);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, x);
}

TEST_F(TweenSequence, CannotBeChangedOnceItHasRun) {
    // Has to exist before the refused calls, so that it catches what they log.
    engine::LogCapture capture;
    SceneObject* o = SceneObject::Create("o");
    Tween a = Tweens::LocalMoveX(o->GetTransform(), 1.0f, 0.5f);
    Sequence first = Tweens::NewSequence().Append(a);
    // Refused because `a` already belongs to `first`; this is why `second` stays at duration 0.
    Sequence second = Tweens::NewSequence().Append(a);
    Frames(1);
    first.Append(Tweens::LocalMoveY(o->GetTransform(), 1.0f, 0.5f));
    EXPECT_FLOAT_EQ(first.Duration(), 0.5f);
    EXPECT_FLOAT_EQ(second.Duration(), 0.0f);
    // One message for each refusal: the second owner of `a`, and the append after the first frame.
    EXPECT_EQ(capture.Messages().size(), 2u);
}

// At 0.75 s both sequences are half way through their second 0.5 s cycle. Restart climbs again
// from 0 and Yoyo falls from 1, so both read 0.5 there and differ in where they end.
TEST_F(TweenSequence, LoopsReplayTweensAndCallbacks) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    int restartCalls = 0;
    Tweens::NewSequence()
        .Append(Tweens::LocalMoveX(a->GetTransform(), 1.0f, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++restartCalls; })
        .SetLoops(2);
    Sequence yoyo = Tweens::NewSequence()
                        .Append(Tweens::LocalMoveX(b->GetTransform(), 1.0f, 0.5f).SetEase(Ease::Linear))
                        .SetLoops(2, engine::LoopType::Yoyo)
                        .SetAutoKill(false);
    Frames(45);
    EXPECT_NEAR(a->GetTransform().LocalPosition().x, 0.5f, 1e-3f) << "restarted from its start";
    EXPECT_NEAR(b->GetTransform().LocalPosition().x, 0.5f, 1e-3f) << "on its way back";
    Seconds(0.5);
    // The callback closes the cycle at 0.5 s, so it runs once in each of the two loops.
    EXPECT_EQ(restartCalls, 2);
    EXPECT_FLOAT_EQ(a->GetTransform().LocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(b->GetTransform().LocalPosition().x, 0.0f);
    EXPECT_TRUE(yoyo.IsComplete());
}

TEST_F(TweenSequence, ACallbackThatKillsItsSequenceStopsTheRestOfTheFrame) {
    SceneObject* o = SceneObject::Create("o");
    int later = 0;
    // Declared before it is assigned so the callback can capture it by reference and find the
    // finished handle when it runs.
    Sequence seq;
    seq = Tweens::NewSequence()
              .InsertCallback(0.1f, [&] { seq.Kill(); })
              .InsertCallback(0.1f, [&] { ++later; })
              .Insert(0.1f, Tweens::LocalMoveX(o->GetTransform(), 1.0f, 0.0f));
    Seconds(0.5);
    EXPECT_EQ(later, 0);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, 0.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenSequence, ParallelShakesCompleteTogetherAtRest) {
    SceneObject* camA = SceneObject::Create("a");
    SceneObject* camB = SceneObject::Create("b");
    bool done = false;
    Tweens::NewSequence()
        .Insert(0.0f, Tweens::ShakePosition(camA->GetTransform(), 1.0f, glm::vec3(1.0f), 10, 90.0f, false, true))
        .Insert(0.0f, Tweens::ShakePosition(camB->GetTransform(), 1.0f, glm::vec3(1.0f), 10, 90.0f, false, true))
        .OnComplete([&] { done = true; });
    // Half way through the 1 s shakes, both objects must be off their rest position.
    Frames(30);
    EXPECT_NE(camA->GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_NE(camB->GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_FALSE(done);
    Frames(30);
    EXPECT_TRUE(done);
    // Compared exactly: a finished shake puts back the start value itself, with no remainder.
    EXPECT_EQ(camA->GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(camB->GetTransform().LocalPosition(), glm::vec3(0.0f));
}

TEST_F(TweenSequence, NestedSequencePlaysOnItsParentsTimeline) {
    SceneObject* o = SceneObject::Create("o");
    int inner = 0;
    Sequence child = Tweens::NewSequence()
                         .AppendInterval(0.25f)
                         .AppendCallback([&] { ++inner; })
                         .Append(Tweens::LocalMoveX(o->GetTransform(), 1.0f, 0.25f));
    // The child lasts 0.25 + 0.25 = 0.5 s and starts at 0.5 s, so its callback falls at 0.75 s of
    // the parent, frame 45. The test looks at frames 44 and 46.
    Sequence parent = Tweens::NewSequence().AppendInterval(0.5f).Append(child);
    EXPECT_FLOAT_EQ(parent.Duration(), 1.0f);
    Frames(44); // 0.73 s
    EXPECT_EQ(inner, 0);
    Frames(2);
    EXPECT_EQ(inner, 1);
    Seconds(0.3);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, 1.0f);
    EXPECT_FALSE(parent.IsActive());
}
} // namespace
