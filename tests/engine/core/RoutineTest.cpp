/*
 * Exercises coroutine routines that a component starts and the engine resumes frame by frame.
 * Small routines note the frame number or a line of text each time they get control, and the tests
 * step the engine and compare those notes with the frame of the start. Covered are waits for a
 * frame, for scaled and real time and for another routine, and the ways a routine ends early:
 * being stopped, or its owner being disabled or destroyed. The routines write through plain
 * pointers into the test's locals, which must outlive their last step.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "support/EngineOnlyFixture.h"
#include "support/TestComponents.h"

namespace {
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::SceneObject;
using engine::WaitRealSeconds;
using engine::WaitSeconds;
using testsupport::Host;
using testsupport::Recorder;

class RoutineTest : public testsupport::EngineOnlyFixture {
protected:
    // The base SetUp has to come first because creating objects needs its engine. The extra frame
    // gets the host past its first frame before a test starts counting.
    void SetUp() override {
        EngineOnlyFixture::SetUp();
        host = SceneObject::Create("host")->AddComponent<Host>();
        Frames(1);
    }
    long long Frame() const { return engine->FrameCount(); }
    Host* host = nullptr;
};

// Leaves count + 1 entries: one before each wait and one after the last. With count 3, started in
// frame f, that is f, f+1, f+2 and f+3.
Routine Marks(std::vector<long long>* frames, int count) {
    for (int i = 0; i < count; ++i) {
        frames->push_back(engine::Time::FrameCount());
        co_await NextFrame{};
    }
    frames->push_back(engine::Time::FrameCount());
}

Routine AfterScaled(float seconds, long long* woke) {
    co_await WaitSeconds{seconds};
    *woke = engine::Time::FrameCount();
}

Routine AfterReal(float seconds, long long* woke) {
    co_await WaitRealSeconds{seconds};
    *woke = engine::Time::FrameCount();
}

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOneStepPerFrame) {
    std::vector<long long> frames;
    const long long f = Frame();
    RoutineHandle h = host->StartRoutine(Marks(&frames, 3));
    // The first step runs inside StartRoutine, so the entry for f is there before any frame is
    // stepped.
    EXPECT_EQ(frames, (std::vector<long long>{f}));
    EXPECT_TRUE(h.IsRunning());
    Frames(3);
    EXPECT_EQ(frames, (std::vector<long long>{f, f + 1, f + 2, f + 3}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, StartedInsideAFrameHookResumesTheNextFrame) {
    std::vector<long long> frames;
    // The null log and the zero mask only silence the record; onHook is still called for every
    // hook, which is what the test relies on.
    auto* rec = host->Owner().AddComponent<Recorder>("r", nullptr, 0);
    rec->onHook = [&](const std::string& hook) {
        // The routine's first step pushes an entry at once, so the empty check lets it start a
        // single time.
        if (hook == "frame" && frames.empty()) host->StartRoutine(Marks(&frames, 2));
    };
    Frames(3);
    const long long f = frames.front();
    // A routine resumed again in the frame that started it would show f twice.
    EXPECT_EQ(frames, (std::vector<long long>{f, f + 1, f + 2}));
}

struct ScaledCase {
    const char* name;
    float seconds;
    float timeScale;
    long long frames; // frames after the start at 60 per second
    // Found by GoogleTest through the argument type, so a failing case is printed by name instead
    // of as raw bytes.
    friend void PrintTo(const ScaledCase& c, std::ostream* os) { *os << c.name; }
};

class RoutineScaledWait : public RoutineTest, public ::testing::WithParamInterface<ScaledCase> {};

TEST_P(RoutineScaledWait, WakesAfterScaledTime) {
    const ScaledCase& c = GetParam();
    engine->SetTimeScale(c.timeScale);
    long long woke = -1;
    const long long f = Frame();
    host->StartRoutine(AfterScaled(c.seconds, &woke));
    // Stops one frame short of the expected one. The case with one frame steps zero frames here
    // and just confirms that the wait did not finish inside StartRoutine.
    Frames(static_cast<int>(c.frames) - 1);
    EXPECT_EQ(woke, -1) << "woke a frame early";
    Frames(1);
    EXPECT_EQ(woke, f + c.frames);
}

// At 60 frames per second a frame is 1/60 s of scaled time at scale 1, so 0.1 s takes 6 frames. At
// scale 0.5 a frame adds 1/120 s and the same wait takes 12; at scale 2 it adds 1/30 s and takes
// 3. A wait of zero still gives up the rest of the current frame.
INSTANTIATE_TEST_SUITE_P(Cases, RoutineScaledWait,
                         ::testing::Values(ScaledCase{"TenthAt60fps", 0.1f, 1.0f, 6},
                                           ScaledCase{"OneSecond", 1.0f, 1.0f, 60},
                                           ScaledCase{"HalfSpeed", 0.1f, 0.5f, 12},
                                           ScaledCase{"DoubleSpeed", 0.1f, 2.0f, 3},
                                           ScaledCase{"ZeroWaitsAFrame", 0.0f, 1.0f, 1}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(RoutineTest, ScaledWaitNeverWakesAtTimeScaleZero) {
    long long woke = -1;
    engine->SetTimeScale(0);
    host->StartRoutine(AfterScaled(0.1f, &woke));
    Frames(600);
    EXPECT_EQ(woke, -1);
    engine->SetTimeScale(1);
    // Read again after the frozen frames: the full 6 frames are still due from here, so none of
    // the 600 counted towards the wait.
    const long long f = Frame();
    Frames(6);
    EXPECT_EQ(woke, f + 6);
}

TEST_F(RoutineTest, RealTimeWaitIgnoresTheTimeScale) {
    for (float scale : {0.0f, 0.25f, 4.0f}) {
        engine->SetTimeScale(scale);
        long long woke = -1;
        const long long f = Frame();
        // Each pass waits until its routine has woken, so the pointer to this pass's woke is not
        // used after the variable ends.
        host->StartRoutine(AfterReal(0.1f, &woke));
        Frames(5);
        EXPECT_EQ(woke, -1) << scale;
        Frames(1);
        EXPECT_EQ(woke, f + 6) << scale;
    }
}

// Starting it runs up to the first wait, so Child(3) started in frame f finishes in f + 3. With
// frames at 0 it would finish inside StartRoutine.
Routine Child(int frames, std::vector<std::string>* log) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    log->push_back("child done " + std::to_string(engine::Time::FrameCount()));
}

Routine Parent(Host* host, std::vector<std::string>* log) {
    log->push_back("parent start " + std::to_string(engine::Time::FrameCount()));
    // The child is started while the parent is running, so it is the younger of the two and the
    // parent can only go on once the child has ended.
    co_await host->StartRoutine(Child(3, log));
    log->push_back("parent resumed " + std::to_string(engine::Time::FrameCount()));
}

Routine WaitOn(RoutineHandle other, std::vector<std::string>* log) {
    co_await other;
    log->push_back("waiter resumed " + std::to_string(engine::Time::FrameCount()));
}

TEST_F(RoutineTest, WaitingOnAStartedRoutineResumesInTheFrameItEnds) {
    std::vector<std::string> log;
    const long long f = Frame();
    host->StartRoutine(Parent(host, &log));
    // One frame more than needed, so a parent that resumed late would log f + 4 and fail the
    // comparison instead of being absent.
    Frames(4);
    const std::string f3 = std::to_string(f + 3);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start " + std::to_string(f), "child done " + f3,
                                             "parent resumed " + f3}));
}

TEST_F(RoutineTest, WaitingOnAnEarlierRoutineOfAnotherComponent) {
    std::vector<std::string> log;
    auto* other = SceneObject::Create("other")->AddComponent<Host>();
    const long long f = Frame();
    // Here the awaited routine is the older one and belongs to another component, the reverse of
    // the parent and child case; the waiter must still resume in the same frame.
    RoutineHandle child = other->StartRoutine(Child(2, &log));
    host->StartRoutine(WaitOn(child, &log));
    Frames(3);
    const std::string f2 = std::to_string(f + 2);
    EXPECT_EQ(log, (std::vector<std::string>{"child done " + f2, "waiter resumed " + f2}));
}

TEST_F(RoutineTest, WaitingOnAStoppedOrFinishedRoutineResumes) {
    std::vector<std::string> log;
    auto* other = SceneObject::Create("other")->AddComponent<Host>();
    // 100 frames is far more than the test steps, so the child can only end by being stopped.
    RoutineHandle child = other->StartRoutine(Child(100, &log));
    host->StartRoutine(WaitOn(child, &log));
    Frames(2);
    EXPECT_TRUE(log.empty());
    other->SetEnabled(false); // stops the child
    EXPECT_FALSE(child.IsRunning());
    Frames(1);
    // A single entry means the waiter went on while the stopped child never wrote its own line.
    ASSERT_EQ(log.size(), 1u);
    // rfind with position 0 tests for a prefix; the frame number after it is left open.
    EXPECT_EQ(log[0].rfind("waiter resumed", 0), 0u);

    log.clear();
    host->StartRoutine(WaitOn(child, &log));           // long finished
    host->StartRoutine(WaitOn(RoutineHandle{}, &log)); // never started
    Frames(1);
    EXPECT_EQ(log.size(), 2u);
}

// Takes a pointer to the handle because the first step runs inside StartRoutine, before the caller
// has been given the handle. It may therefore be read only after the first wait.
Routine StopsItself(Host* host, RoutineHandle* self, int* steps) {
    ++*steps;
    co_await NextFrame{};
    ++*steps;
    // Stopping does not cut the running step short: control comes back here and leaves the routine
    // at the next co_await, which is not resumed.
    host->StopRoutine(*self);
    co_await NextFrame{};
    ++*steps; // never reached
}

Routine StopsAllOfItsOwner(Host* host, int* steps) {
    ++*steps;
    co_await NextFrame{};
    ++*steps;
    host->StopAllRoutines();
    co_await NextFrame{};
    ++*steps; // never reached
}

TEST_F(RoutineTest, StopFromInsideItself) {
    int steps = 0;
    RoutineHandle self;
    // self is filled when StartRoutine returns, one frame before the routine reads it.
    self = host->StartRoutine(StopsItself(host, &self, &steps));
    Frames(1);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(self.IsRunning());
    Frames(3);
    EXPECT_EQ(steps, 2);

    int allSteps = 0;
    std::vector<long long> frames;
    // Started before the routine that stops everything, so it still gets its step in the next
    // frame: one entry at the start and one there make the 2 expected below.
    host->StartRoutine(Marks(&frames, 100));
    RoutineHandle all = host->StartRoutine(StopsAllOfItsOwner(host, &allSteps));
    Frames(3);
    EXPECT_EQ(allSteps, 2);
    EXPECT_FALSE(all.IsRunning());
    EXPECT_EQ(frames.size(), 2u) << "StopAllRoutines stops the owner's other routines too";
    // Counts the whole engine's routines, so the one that stopped itself earlier must be gone as
    // well.
    EXPECT_EQ(engine->Routines().Count(), 0u);
}

TEST_F(RoutineTest, RoutineEndsWithItsDestroyedOwner) {
    std::vector<long long> frames;
    RoutineHandle h = host->StartRoutine(Marks(&frames, 100));
    SceneObject::Destroy(&host->Owner());
    Frames(1);
    EXPECT_FALSE(h.IsRunning());
    // Read after the frame of the destruction, since the routine may still get a step in that
    // frame; what matters is that nothing is added later.
    const std::size_t n = frames.size();
    Frames(3);
    EXPECT_EQ(frames.size(), n);
}

TEST_F(RoutineTest, StartingOnAnInactiveOwnerIsReportedAndReturnsAnEmptyHandle) {
    std::vector<long long> frames;
    host->SetEnabled(false);
    // The capture has to exist before StartRoutine, or the message would not be collected.
    engine::LogCapture capture;
    RoutineHandle h = host->StartRoutine(Marks(&frames, 3));
    EXPECT_FALSE(h.IsRunning());
    // Not even the first step runs, though on an active owner it would run inside StartRoutine.
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(capture.Messages().size(), 1u);
}

} // namespace
