/*
 * Drives the engine by hand and compares the hooks that ran, in order, with an expected list.
 * Recorder components write their hooks to a log shared by the fixture, and their onHook callback
 * lets a test measure time or change the scene in the middle of a pass. Together the tests pin the
 * order within a frame, the fixed physics steps, when a component starts, and what shutdown
 * destroys.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "support/EngineOnlyFixture.h"
#include "support/TestComponents.h"

namespace {
using engine::SceneObject;
using testsupport::HookLog;
using testsupport::Recorder;
namespace ts = testsupport;

class EngineTest : public testsupport::EngineOnlyFixture {
protected:
    // The mask picks which hooks are logged. With a mask of 0 nothing is logged, but onHook is
    // still called, which the timing and spawning tests rely on.
    Recorder* Make(const std::string& name, unsigned hooks) {
        return SceneObject::Create(name)->AddComponent<Recorder>(name, &log, hooks);
    }
    HookLog log;
};

// Never finishes by itself; it logs once each time it is resumed and then waits for the next
// frame.
engine::Routine LogEachFrame(HookLog* log) {
    for (;;) {
        log->push_back("routine");
        co_await engine::NextFrame{};
    }
}

TEST_F(EngineTest, FrameRunsPhysicsThenFrameThenRoutinesThenLateThenDestroys) {
    Recorder* a = Make("a", ts::kStart | ts::kEveryFrame);
    Recorder* doomed = Make("doomed", ts::kDestroyed);
    a->StartRoutine(LogEachFrame(&log));
    // Destroy is called inside the late hook, yet the destroyed hook is expected only after
    // "a:late", since destruction waits for the end of the frame.
    a->onHook = [&](const std::string& hook) {
        if (hook == "late") SceneObject::Destroy(&doomed->Owner());
    };
    // Drops anything logged during setup, so the comparison covers exactly one step.
    log.clear();

    // 0.05 s holds two fixed steps of 0.02 s.
    engine->Step(0.05f);
    EXPECT_EQ(log, (HookLog{"a:start", "a:physics", "a:physics", "a:frame", "routine", "a:late", "doomed:destroyed"}));
}

TEST_F(EngineTest, PhysicsStepsFollowScaledTimeAndSeeTheFixedDelta) {
    Recorder* a = Make("a", 0);
    int steps = 0;
    float physicsDelta = 0, frameDelta = 0;
    a->onHook = [&](const std::string& hook) {
        if (hook == "physics") {
            ++steps;
            physicsDelta = engine::Time::DeltaTime();
        }
        if (hook == "frame") frameDelta = engine::Time::DeltaTime();
    };
    // Sixty frames make one second, which holds 50 steps of 0.02 s.
    Frames(60);
    EXPECT_EQ(steps, 50);
    EXPECT_FLOAT_EQ(physicsDelta, 0.02f);
    EXPECT_FLOAT_EQ(frameDelta, kFrame);

    steps = 0;
    // At half speed the same sixty frames give 0.5 s of scaled time, so 25 steps.
    engine->SetTimeScale(0.5f);
    Frames(60);
    EXPECT_EQ(steps, 25);
    EXPECT_FLOAT_EQ(frameDelta, kFrame * 0.5f);
    EXPECT_FLOAT_EQ(engine::Time::UnscaledDeltaTime(), kFrame);

    steps = 0;
    engine->SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(steps, 0);
    // Unscaled time ran through all three rounds, 3 s; scaled time added 1 + 0.5 + 0 = 1.5 s.
    EXPECT_NEAR(engine::Time::UnscaledNow(), 3.0, 1e-4);
    EXPECT_NEAR(engine::Time::Now(), 1.5, 1e-4);
}

TEST_F(EngineTest, SceneStartRunsOnceBeforeTheFirstFrameHook) {
    Recorder* a = Make("a", ts::kStart | ts::kFrame);
    Frames(3);
    EXPECT_EQ(log, (HookLog{"a:start", "a:frame", "a:frame", "a:frame"}));
    log.clear();
    // Switching off and on again must not bring a second start.
    a->SetEnabled(false);
    a->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(log, (HookLog{"a:frame"}));
}

TEST_F(EngineTest, ComponentCreatedMidFrameStartsNextFrame) {
    Recorder* spawner = Make("spawner", 0);
    spawner->onHook = [&](const std::string& hook) {
        // The frame count check limits the spawn to the first step; without it the second step
        // would add another object.
        if (hook == "frame" && engine->FrameCount() == 1) Make("spawned", ts::kStart | ts::kEveryFrame | ts::kEnabled);
    };
    engine->Step(0.05f);
    EXPECT_EQ(log, (HookLog{"spawned:enabled"})) << "not started, so no late hook in the frame it appeared";
    log.clear();
    engine->Step(0.05f);
    // Three physics steps this time: the first 0.05 s used 0.04 and left 0.01, so 0.06 s is now
    // available.
    EXPECT_EQ(log, (HookLog{"spawned:start", "spawned:physics", "spawned:physics", "spawned:physics", "spawned:frame",
                            "spawned:late"}));
}

TEST_F(EngineTest, DisabledBeforeItsStartStartsWhenEnabledAgain) {
    Recorder* a = Make("a", ts::kStart | ts::kFrame);
    a->SetEnabled(false);
    Frames(2);
    EXPECT_TRUE(log.empty());
    a->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(log, (HookLog{"a:start", "a:frame"}));
}

TEST_F(EngineTest, LongFramesAreClamped) {
    // A frame counts for at most a third of a second, and a negative one for zero.
    engine->Step(10.0f);
    EXPECT_NEAR(engine::Time::DeltaTime(), 1.0f / 3.0f, 1e-5);
    engine->Step(-1.0f);
    EXPECT_EQ(engine::Time::DeltaTime(), 0.0f);
}

TEST_F(EngineTest, ShutdownDestroysEverythingWithHooks) {
    Make("a", ts::kDisabled | ts::kDestroyed);
    auto* keep = Make("keep", ts::kDestroyed);
    // Being persistent does not spare an object from shutdown.
    keep->Owner().MarkPersistent();
    engine->Shutdown();
    EXPECT_EQ(engine->ObjectCount(), 0u);
    // Sorted so that the check does not depend on which object is destroyed first.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (HookLog{"a:destroyed", "a:disabled", "keep:destroyed"}));
}

} // namespace

namespace {
// Only an after-frame hook: the frame and physics passes learn it has none of theirs.
class LateOnly : public engine::Component {
public:
    LateOnly(std::string label, HookLog* log) : label_(std::move(label)), log_(log) {}

protected:
    void OnLateFrame() override { log_->push_back(label_ + ":late"); }

private:
    std::string label_;
    HookLog* log_;
};

// The passes visit only components with the hook, yet in the order of a walk over every
// component, seeing changes made by earlier hooks of the same pass.
TEST_F(EngineTest, PassesKeepRegistrationOrderAndSeeChangesMadeDuringThePass) {
    Recorder* a = Make("a", ts::kFrame);
    auto* lateOnly = SceneObject::Create("l")->AddComponent<LateOnly>("l", &log);
    Recorder* b = Make("b", ts::kFrame);
    Recorder* c = Make("c", ts::kFrame);
    Frames(1);
    // "l" was created second but comes last, because the late pass begins only after the whole
    // frame pass.
    ASSERT_EQ(log, (HookLog{"a:frame", "b:frame", "c:frame", "l:late"}));

    // a's frame hook disables c (not called this pass) and brings b back (called, after a).
    b->SetEnabled(false);
    a->onHook = [&](const std::string& hook) {
        if (hook != "frame") return;
        c->SetEnabled(false);
        b->SetEnabled(true);
    };
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (HookLog{"a:frame", "b:frame", "l:late"}));

    // A hookless component that comes and goes keeps its place out of the frame pass.
    a->onHook = nullptr;
    // a's callback had to be cleared first, or it would disable c again during this frame.
    c->SetEnabled(true);
    lateOnly->SetEnabled(false);
    lateOnly->SetEnabled(true);
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (HookLog{"a:frame", "b:frame", "c:frame", "l:late"}));
}
} // namespace
