/*
 * Exercises single tweens on a running engine: how they play, how they are controlled, how they
 * are found by target, and how delayed calls, punches and shakes behave. The tests create objects,
 * start tweens on them through Tweens, step time with Frames or Seconds at 60 frames a second, and
 * compare the state reached. A Tween is a handle to a reused slot, so several tests keep one to
 * ask whether the tween still lives after it has finished, been killed or lost its target. Values
 * captured by reference in setters and callbacks are locals of the test and have to outlive the
 * tween that uses them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenTestSupport.h"
#include "engine/tween/Tweens.h"
#include "support/EngineOnlyFixture.h"

namespace {
using engine::Ease;
using engine::SceneObject;
using engine::Tween;
using engine::Tweens;
using tweentest::FakeGraphic;

// The five fixtures add nothing to their base; they sort the tests into suites that can be
// filtered by name.
class TweenPlayback : public testsupport::EngineOnlyFixture {};
class TweenControl : public testsupport::EngineOnlyFixture {};
class TweenTargets : public testsupport::EngineOnlyFixture {};
class DelayedCall : public testsupport::EngineOnlyFixture {};
class PunchAndShake : public testsupport::EngineOnlyFixture {};

TEST_F(TweenPlayback, ReachesItsEndAlongItsEaseThenIsKilled) {
    struct Case {
        // False leaves the tween without a SetEase call, so the first case proves that the default
        // is OutQuad.
        bool setEase;
        Ease ease;
    } cases[] = {{false, Ease::OutQuad}, {true, Ease::Linear}, {true, Ease::OutBack}, {true, Ease::InOutSine}};
    std::vector<SceneObject*> objects;
    std::vector<Tween> tweens;
    for (const auto& c : cases) {
        SceneObject* o = SceneObject::Create("o");
        // With a start of 0, the scale at any moment is the end value times the eased progress,
        // which is how `expected` is worked out.
        o->GetTransform().SetLocalScale(0.0f);
        Tween t = Tweens::Scale(o->GetTransform(), 2.0f, 0.6f);
        if (c.setEase) t.SetEase(c.ease);
        objects.push_back(o);
        tweens.push_back(t);
    }
    Frames(18); // half way
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // 0.6 s is 36 frames, so 18 are half. OutQuad gives 2 * 0.75 = 1.5, while OutBack is at
        // about 2.175, already beyond its end value of 2.
        const float expected = 2.0f * engine::EvaluateEase(cases[i].ease, 0.5f);
        EXPECT_NEAR(objects[i]->GetTransform().LocalScale().x, expected, 1e-4f) << i;
        EXPECT_TRUE(tweens[i].IsPlaying());
    }
    Frames(18);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        EXPECT_FLOAT_EQ(objects[i]->GetTransform().LocalScale().y, 2.0f) << i;
        EXPECT_FALSE(tweens[i].IsActive()) << "auto-kill on completion";
    }
    EXPECT_EQ(Tweens::TotalActive(), 0);
}

// The delay is 30 frames, and the object is moved in the middle of it. The tween has to start from
// the new x of 4, not from the 0 it had when the tween was made.
TEST_F(TweenPlayback, StartValueIsReadWhenTheDelayEnds) {
    SceneObject* o = SceneObject::Create("o");
    Tweens::MoveX(o->GetTransform(), 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(15);
    o->GetTransform().SetPosition({4.0f, 1.0f, 2.0f});
    Frames(15 + 30);
    // 30 frames of the 1 s move have passed after the delay: 4 + 0.5 * (10 - 4) = 7. A start of 0
    // would give 5.
    EXPECT_NEAR(o->GetTransform().Position().x, 7.0f, 1e-3f);
    // A single-axis tween leaves the other axes to whoever else moves them.
    o->GetTransform().SetPosition({8.5f, 3.0f, 2.0f});
    Frames(30);
    // The 8.5 written to x from outside is overwritten by the tween, while the 3 written to y
    // survives.
    EXPECT_FLOAT_EQ(o->GetTransform().Position().x, 10.0f);
    EXPECT_FLOAT_EQ(o->GetTransform().Position().y, 3.0f);
}

// Runs the different kinds side by side, with durations up to 0.5 s, and reads them all once they
// are over.
TEST_F(TweenPlayback, EachKindLandsOnItsEndValue) {
    SceneObject* parent = SceneObject::Create("parent");
    // The offset parent separates world from local space: Move must bring the world position to
    // (1, 2, 3), which is not the local one.
    parent->GetTransform().SetPosition({100.0f, 0.0f, 0.0f});
    SceneObject* o = SceneObject::Create("o", &parent->GetTransform());
    SceneObject* turner = SceneObject::Create("turner");
    auto* g = o->AddComponent<FakeGraphic>();
    float value = 1.0f;
    glm::vec3 custom(0.0f);
    engine::Color tint = engine::Color::Black();

    Tweens::Move(o->GetTransform(), {1.0f, 2.0f, 3.0f}, 0.5f);
    Tweens::LocalMoveZ(turner->GetTransform(), -4.0f, 0.5f);
    Tweens::FaceDirection(turner->GetTransform(), {1.0f, 0.0f, 1.0f}, 0.3f);
    // A tween needs no target: with nullptr it just drives the referenced float.
    Tweens::Float(nullptr, value, 5.0f, 0.2f);
    Tweens::To(
        o, [&] { return custom; }, [&](glm::vec3 v) { custom = v; }, glm::vec3(1, 2, 3), 0.4f);
    Tweens::To(
        o, [&] { return tint; }, [&](engine::Color c) { tint = c; }, engine::Color(1, 0, 0, 0.5f), 0.4f);
    Tweens::Fade(*g, 0.25f, 0.5f);
    Tweens::AnchorPosition(*g, {30.0f, -20.0f}, 0.5f);
    Frames(10);
    EXPECT_FLOAT_EQ(g->color.r, 0.2f) << "fading changes alpha only";
    // Together with the 10 frames before, this makes about 0.77 s, longer than the longest tween.
    Seconds(0.6);

    EXPECT_NEAR(glm::length(o->GetTransform().Position() - glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(turner->GetTransform().LocalPosition().z, -4.0f);
    // The direction was passed unnormalised. A dot product of 1 between unit vectors means they
    // point the same way, whatever the roll.
    EXPECT_NEAR(glm::dot(turner->GetTransform().Forward(), glm::normalize(glm::vec3(1, 0, 1))), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(custom, glm::vec3(1, 2, 3));
    EXPECT_EQ(tint, engine::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(g->color, engine::Color(0.2f, 0.4f, 0.6f, 0.25f));
    EXPECT_EQ(g->anchored, glm::vec2(30.0f, -20.0f));
}

TEST_F(TweenPlayback, RelativeAndFromTweens) {
    SceneObject* a = SceneObject::Create("a");
    a->GetTransform().SetLocalPosition({1.0f, 1.0f, 1.0f});
    SceneObject* b = SceneObject::Create("b");
    b->GetTransform().SetLocalScale(2.0f);

    Tweens::LocalMove(a->GetTransform(), {0.0f, 5.0f, 0.0f}, 0.5f).SetRelative().SetDelay(0.1f);
    // Three of the six frames of delay, so the move below still falls before the offset is
    // applied.
    Frames(3);
    a->GetTransform().SetLocalPosition({1.0f, 2.0f, 1.0f}); // offset from where it is once the delay ends
    // From: jumps to 0 at once and grows back to where it was.
    Tween grow = Tweens::Scale(b->GetTransform(), 0.0f, 0.5f).From();
    EXPECT_FLOAT_EQ(b->GetTransform().LocalScale().x, 0.0f);
    Seconds(0.7);
    // 2 + 5 = 7. An offset taken from the position at creation would end at 6.
    EXPECT_FLOAT_EQ(a->GetTransform().LocalPosition().y, 7.0f);
    EXPECT_FLOAT_EQ(b->GetTransform().LocalScale().x, 2.0f);
    EXPECT_FALSE(grow.IsActive());
}

TEST_F(TweenControl, PlayBackwardsFromTheEndReturnsToTheStart) {
    SceneObject* o = SceneObject::Create("o");
    int completions = 0;
    // Without SetAutoKill(false) the tween would be gone at its end and there would be nothing to
    // play backwards.
    Tween t = Tweens::LocalMoveX(o->GetTransform(), 3.0f, 0.5f).SetAutoKill(false).OnComplete([&] { ++completions; });
    Seconds(0.6);
    ASSERT_TRUE(t.IsActive()) << "auto-kill off keeps it";
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(completions, 1);

    t.PlayBackwards();
    // 15 of 30 frames bring it part of the way back, so x must lie strictly between the two ends.
    Frames(15);
    EXPECT_GT(o->GetTransform().LocalPosition().x, 0.0f);
    EXPECT_LT(o->GetTransform().LocalPosition().x, 3.0f);
    EXPECT_FALSE(t.IsComplete());
    Frames(20);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, 0.0f);
    EXPECT_FALSE(t.IsPlaying()) << "stops at the start";
    EXPECT_EQ(completions, 1) << "reaching the start is not a completion";

    t.PlayForward();
    Seconds(0.6);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, 3.0f);
    // Arriving at the end a second time is a new completion, so the callback runs again.
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(t.IsActive());
}

// The argument of Restart decides whether the delay is waited again. The start value is put back
// in both cases, since the scale has to leave 1 before it can grow again.
TEST_F(TweenControl, RestartReappliesTheStartAndWaitsTheDelayAgain) {
    SceneObject* o = SceneObject::Create("o");
    o->GetTransform().SetLocalScale(0.5f);
    Tween t = Tweens::Scale(o->GetTransform(), 1.0f, 0.3f).SetDelay(0.2f).SetAutoKill(false);
    Seconds(0.6);
    ASSERT_FLOAT_EQ(o->GetTransform().LocalScale().x, 1.0f);

    t.Restart(true);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 0.5f) << "start shown at once";
    // The delay of 0.2 s is 12 frames; 11 stop one frame short of it.
    Frames(11);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 0.5f) << "still waiting the delay";
    Seconds(0.4);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 1.0f);

    t.Restart(false);
    Frames(1);
    EXPECT_GT(o->GetTransform().LocalScale().x, 0.5f) << "no delay this time";
}

TEST_F(TweenControl, KillAndCompleteDifferInEndValueAndCallbacks) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*act)(const Tween&);
        // A negative value means the object stays where the action found it. The tween runs from 0
        // to 4, so -1 cannot be a real result.
        float x;
        int callbacks;
    } cases[] = {
        {"Kill()", [](const Tween& t) { t.Kill(); }, -1.0f, 0},
        {"Kill(true)", [](const Tween& t) { t.Kill(true); }, 4.0f, 1},
        {"Complete()", [](const Tween& t) { t.Complete(); }, 4.0f, 0},
        {"Complete(true)", [](const Tween& t) { t.Complete(true); }, 4.0f, 1},
    };
    for (const auto& c : cases) {
        SceneObject* o = SceneObject::Create(c.name);
        int calls = 0;
        Tween t = Tweens::LocalMoveX(o->GetTransform(), 4.0f, 1.0f).OnComplete([&] { ++calls; });
        Frames(30);
        const float mid = o->GetTransform().LocalPosition().x;
        c.act(t);
        EXPECT_FALSE(t.IsActive()) << c.name;
        // A further second would show any motion or callback left over from a tween that is
        // supposed to be dead.
        Seconds(1.0);
        EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, c.x < 0 ? mid : c.x) << c.name;
        EXPECT_EQ(calls, c.callbacks) << c.name;
    }
}

// A cycle is 0.5 s. The three tweens cover a counted restart, a counted yoyo and an endless one,
// where a loop count of -1 means no end.
TEST_F(TweenControl, LoopsRestartYoyoAndForever) {
    SceneObject* a = SceneObject::Create("restart");
    SceneObject* b = SceneObject::Create("yoyo");
    SceneObject* c = SceneObject::Create("forever");
    int done = 0;
    Tween ta = Tweens::LocalMoveX(a->GetTransform(), 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] {
        ++done;
    });
    Tweens::LocalMoveX(b->GetTransform(), 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2, engine::LoopType::Yoyo);
    Tween tc =
        Tweens::LocalMoveX(c->GetTransform(), 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo);
    Frames(45); // 0.75 s: second cycle, half way
    // Both read 0.5 here, one rising and one falling, so this moment alone cannot tell the loop
    // types apart; the later samples do.
    EXPECT_NEAR(a->GetTransform().LocalPosition().x, 0.5f, 1e-3f);
    EXPECT_NEAR(b->GetTransform().LocalPosition().x, 0.5f, 1e-3f);
    EXPECT_EQ(ta.CompletedLoops(), 1);
    Frames(6); // 0.85 s: the restart cycle climbs, the yoyo one falls
    // 0.85 s is 0.35 s into the second cycle, or 0.7 of it: about 0.7 going up and 0.3 coming
    // back.
    EXPECT_GT(a->GetTransform().LocalPosition().x, 0.6f);
    EXPECT_LT(b->GetTransform().LocalPosition().x, 0.4f);
    Seconds(1.0);
    EXPECT_FLOAT_EQ(a->GetTransform().LocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(b->GetTransform().LocalPosition().x, 0.0f) << "two yoyo cycles end at the start";
    // OnComplete belongs to the whole run of three cycles, not to each of them.
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(ta.IsActive());

    EXPECT_TRUE(tc.IsPlaying());
    // With no last cycle there is no end value to jump to, so the call leaves the tween playing.
    tc.Complete();
    EXPECT_TRUE(tc.IsPlaying()) << "an endless tween cannot be completed";
    EXPECT_TRUE(std::isinf(tc.Duration()));
}

TEST_F(TweenControl, StaleHandleDoesNothingAfterItsSlotIsReused) {
    SceneObject* o = SceneObject::Create("o");
    Tween old = Tweens::LocalMoveX(o->GetTransform(), 1.0f, 1.0f);
    old.Kill();
    // Kill makes the handle inactive, but the slot is handed out again after the next frame.
    Frames(1); // frees the slot
    Tween fresh = Tweens::LocalMoveY(o->GetTransform(), 1.0f, 1.0f);
    // Guards the test itself: if the slot were not reused, the checks below would pass without
    // proving anything.
    EXPECT_EQ(fresh.Index(), old.Index()) << "the freed slot is reused";
    EXPECT_FALSE(old.IsActive());
    // Were the old handle to reach the new tween, this call would move y to 1 and the next would
    // stop it.
    old.Complete(true);
    old.Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().y, 0.0f);
}

TEST_F(TweenControl, CompletionCallbackMayRestartItsOwnTween) {
    SceneObject* o = SceneObject::Create("o");
    int rounds = 0;
    // Declared first so the callback can capture the handle by reference and restart the tween
    // through it.
    Tween t;
    t = Tweens::LocalMoveX(o->GetTransform(), 1.0f, 0.25f).OnComplete([&] {
        if (++rounds < 3) t.Restart();
    });
    // Just past the 0.25 s duration, so exactly one round has completed.
    Seconds(0.26);
    EXPECT_EQ(rounds, 1);
    EXPECT_TRUE(t.IsActive()) << "a restart from its own callback keeps it alive";
    // Rounds two and three need another 0.5 s. The third does not restart, so auto-kill takes
    // effect as usual.
    Seconds(1.0);
    EXPECT_EQ(rounds, 3);
    EXPECT_FALSE(t.IsActive());
}

// Tweens are filed under the object they move, under the graphic component they fade, or under
// whatever SetTarget names. Complete, Kill and Count go by that key and report how many tweens
// they reached.
TEST_F(TweenTargets, CompleteKillAndCountActOnlyOnTheirTarget) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    auto* g = b->AddComponent<FakeGraphic>();
    int callbacks = 0;
    Tweens::Scale(a->GetTransform(), 3.0f, 1.0f).OnComplete([&] { ++callbacks; });
    Tweens::LocalMove(a->GetTransform(), {1, 1, 1}, 1.0f);
    Tween other = Tweens::LocalMoveX(b->GetTransform(), 5.0f, 1.0f);
    Tween fade = Tweens::Fade(*g, 0.0f, 1.0f);
    // SetTarget files the delayed call under `a`, which makes it the third tween counted there.
    Tween call = Tweens::DelayedCall(1.0f, [] {}).SetTarget(a);
    Frames(1);

    EXPECT_EQ(Tweens::Count(a), 3);
    EXPECT_EQ(Tweens::Count(a->GetTransform()), 3);
    EXPECT_EQ(Tweens::Count(g), 1) << "filed under the component, not its object";
    // The delayed call is completed with the other two. As in the check that follows, completing
    // by target runs no callbacks.
    EXPECT_EQ(Tweens::Complete(a), 3);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FLOAT_EQ(a->GetTransform().LocalScale().x, 3.0f);
    EXPECT_EQ(a->GetTransform().LocalPosition(), glm::vec3(1, 1, 1));
    EXPECT_EQ(Tweens::Count(a), 0);
    EXPECT_TRUE(other.IsPlaying());

    // Just the move is hit; the fade belongs to the graphic on the same object and goes on.
    EXPECT_EQ(Tweens::Kill(b), 1);
    EXPECT_FALSE(other.IsActive());
    EXPECT_TRUE(fade.IsActive());
    EXPECT_EQ(Tweens::Kill(g, true), 1);
    EXPECT_FLOAT_EQ(g->color.a, 0.0f) << "killed after completing";
    EXPECT_EQ(Tweens::TotalActive(), 0);
    (void)call;
}

// Covers three ways to lose a target: the moved object is destroyed, the graphic goes down with a
// new parent, and the delayed call's owner is destroyed. None of them may run its completion
// callback.
TEST_F(TweenTargets, DestroyedTargetKillsItsTweenWithoutTouchingIt) {
    SceneObject* moved = SceneObject::Create("moved");
    SceneObject* faded = SceneObject::Create("faded");
    auto* g = faded->AddComponent<FakeGraphic>();
    SceneObject* owner = SceneObject::Create("owner");
    int calls = 0;
    auto count = [&] { ++calls; };
    Tween move = Tweens::Move(moved->GetTransform(), {5, 0, 0}, 1.0f).OnComplete(count);
    Tween fade = Tweens::Fade(*g, 0.0f, 1.0f).OnComplete(count);
    Tween call = Tweens::DelayedCall(0.5f, count).SetTarget(owner);
    // A sequence keeps running when one of its tweens loses its target.
    SceneObject* survivor = SceneObject::Create("survivor");
    engine::Sequence seq = Tweens::NewSequence()
                               .Append(Tweens::LocalMoveX(moved->GetTransform(), 2.0f, 0.5f))
                               .Join(Tweens::LocalMoveX(survivor->GetTransform(), 2.0f, 0.5f))
                               .OnComplete(count);
    Frames(10);
    SceneObject::Destroy(moved);
    // Reparenting after the fade has begun means the graphic is destroyed as part of the owner's
    // hierarchy, not by a call on its own object.
    faded->GetTransform().SetParent(&owner->GetTransform());
    SceneObject::Destroy(owner); // takes the faded graphic with it
    Frames(1);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(call.IsActive());
    EXPECT_TRUE(seq.IsActive());
    // Longer than what was left of any tween here, so a survivor would have raised the count.
    Seconds(1.5);
    EXPECT_EQ(calls, 1) << "only the sequence completes";
    EXPECT_FLOAT_EQ(survivor->GetTransform().LocalPosition().x, 2.0f);
}

// DelayedCall follows unscaled time unless its last argument is false, while ordinary tweens
// follow scaled time unless SetUpdate(true) is set. With the time scale at 0, just the unscaled
// ones advance.
TEST_F(DelayedCall, UnscaledCallsRunAtTimeScaleZero) {
    engine::Time::SetTimeScale(0.0f);
    SceneObject* o = SceneObject::Create("o");
    int unscaled = 0;
    int scaled = 0;
    int cancelled = 0;
    Tweens::DelayedCall(1.5f, [&] { ++unscaled; });
    Tweens::DelayedCall(
        0.1f, [&] { ++scaled; }, false);
    Tween cancel = Tweens::DelayedCall(1.0f, [&] { ++cancelled; });
    Tween frozen = Tweens::LocalMoveX(o->GetTransform(), 1.0f, 0.1f);
    Tween realtime = Tweens::LocalMoveY(o->GetTransform(), 1.0f, 0.1f).SetUpdate(true);
    Frames(30);
    // 0.5 s in, well before the call is due at 1.0 s.
    cancel.Kill();
    // 30 + 59 = 89 frames. The call is due at 1.5 s, frame 90, so one more frame must release it.
    Frames(59);
    EXPECT_EQ(unscaled, 0) << "89 frames are just short of 1.5 s";
    Frames(1);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().x, 0.0f);
    EXPECT_TRUE(frozen.IsPlaying());
    EXPECT_FLOAT_EQ(o->GetTransform().LocalPosition().y, 1.0f);
    EXPECT_FALSE(realtime.IsActive());

    engine::Time::SetTimeScale(1.0f);
    // The scaled call has waited none of its 0.1 s so far; with time moving again it needs six
    // frames, and seven are given.
    Frames(7);
    EXPECT_EQ(scaled, 1);
}

// Schedules a delayed call from inside a frame, as game code does from hooks and triggers.
class Scheduler : public engine::Component {
public:
    float wait = 0.5f;
    // -1 marks both times as not set yet, since the clock gives no negative value.
    double scheduledAt = -1;
    double firedAt = -1;

protected:
    void OnFrame() override {
        // OnFrame comes round each frame; this lets the call be scheduled just once.
        if (scheduledAt >= 0) return;
        scheduledAt = engine::Time::UnscaledNow();
        // The callback writes through `this`, so the component must live until the wait is over.
        Tweens::DelayedCall(wait, [this] { firedAt = engine::Time::UnscaledNow(); });
    }
};

// The wait counts from the moment of the call, not from the start of the frame's update. For 0.5 s
// the measured gap must lie from 0.4999 up to just under 0.5 plus one frame.
TEST_F(DelayedCall, ScheduledInsideAFrameWaitsItsFullTimeFromThen) {
    for (float wait : {0.5f, 1.6f}) {
        auto* s = SceneObject::Create("scheduler")->AddComponent<Scheduler>();
        s->wait = wait;
        // Longer than the longest wait of 1.6 s, so the call has fired by the time it is checked.
        Seconds(2.0);
        // Fatal on failure, because a firedAt still at -1 would make the two differences
        // meaningless.
        ASSERT_GE(s->firedAt, 0.0) << wait;
        EXPECT_GE(s->firedAt - s->scheduledAt, wait - 1e-4) << "never early";
        EXPECT_LT(s->firedAt - s->scheduledAt, wait + kFrame - 1e-4) << "in the first frame the time is up";
    }
}

TEST_F(PunchAndShake, PunchSwingsBothWaysAndSettlesAtTheStart) {
    SceneObject* o = SceneObject::Create("o");
    o->GetTransform().SetLocalScale(1.0f);
    Tweens::PunchScale(o->GetTransform(), glm::vec3(0.2f), 0.5f, 10, 1.0f);
    // Both extremes begin at the resting scale, so they change just when the punch goes above or
    // below it.
    float most = 1.0f;
    float least = 1.0f;
    // The punch lasts 30 frames; 29 samples stay inside it, and the two frames after the loop
    // carry it past the end.
    for (int i = 0; i < 29; ++i) {
        Frames(1);
        most = std::max(most, o->GetTransform().LocalScale().x);
        least = std::min(least, o->GetTransform().LocalScale().x);
    }
    // The first swing nearly reaches the full punch: 1 + 0.2 = 1.2.
    EXPECT_NEAR(most, 1.2f, 0.02f);
    EXPECT_LT(least, 0.95f) << "swings past the start";
    Frames(2);
    EXPECT_EQ(o->GetTransform().LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(Tweens::TotalActive(), 0);
}

// The strength is given per axis and limits the offset on that axis, so x stays within 1, y within
// 0.5 and z does not move.
TEST_F(PunchAndShake, ShakeStaysWithinStrengthDiesAwayAndEndsAtTheStart) {
    SceneObject* o = SceneObject::Create("o");
    const glm::vec3 rest(0.0f);
    Tweens::ShakePosition(o->GetTransform(), 1.0f, glm::vec3(1.0f, 0.5f, 0.0f), 10, 90.0f, false, true);
    float early = 0.0f;
    float late = 0.0f;
    // Frames 0 to 19 feed `early` and the other 40 feed `late`; the conditional expression picks
    // which of the two maxima is assigned.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const glm::vec3 p = o->GetTransform().LocalPosition();
        EXPECT_LE(std::abs(p.x), 1.0f + 1e-4f);
        EXPECT_LE(std::abs(p.y), 0.5f + 1e-4f);
        EXPECT_FLOAT_EQ(p.z, 0.0f) << "no strength on z";
        (i < 20 ? early : late) = std::max(i < 20 ? early : late, glm::length(p));
    }
    EXPECT_GT(early, 0.3f);
    EXPECT_LT(late, early) << "fades out";
    Frames(1);
    EXPECT_EQ(o->GetTransform().LocalPosition(), rest);

    // The last two arguments are swapped against the call above: snapping on, fading off. The
    // strength is a single number for all axes.
    Tweens::ShakePosition(o->GetTransform(), 0.5f, 3.0f, 10, 90.0f, true, false);
    // 20 of the shake's 30 frames, so the samples come from the shake in progress and not from its
    // end at rest.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        const glm::vec3 p = o->GetTransform().LocalPosition();
        EXPECT_EQ(p, glm::round(p)) << "snapped to whole units";
    }
}
} // namespace
