#include <gtest/gtest.h>

#include <algorithm>

#include "app/FramePacer.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "support/TestComponents.h"

namespace {
using kestrun_app::FramePacer;

// A clock that only the pacer's sleeps (and the test's own waiting) move on.
class FramePacerTest : public ::testing::Test {
protected:
    FramePacer MakePacer() {
        return FramePacer({[this] { return clock; },
                           [this](double s) {
                               slept += s;
                               clock += s;
                           }});
    }
    engine::Engine engine;
    double clock = 100.0;
    double slept = 0;
};

TEST_F(FramePacerTest, FramesRunAtMostAtTheTargetRateAndSleepInBetween) {
    FramePacer pacer = MakePacer();
    for (int target : {60, 30, 0}) {
        const double rate = target > 0 ? target : 60; // no target: 60
        const double start = clock, gameStart = engine.UnscaledNow();
        slept = 0;
        for (int i = 0; i < 120; ++i) {
            ASSERT_TRUE(pacer.RunFrame(engine, target));
            // The first frame at a new target still ends the beat of the old one.
            if (i > 0) {
                EXPECT_GE(engine.UnscaledDeltaTime(), 1.0 / rate - 1e-6) << "target " << target;
            }
        }
        // The frames took no time of their own: all of it was spent asleep.
        EXPECT_NEAR(clock - start, 120 / rate, 1.5 / rate) << "target " << target;
        EXPECT_NEAR(slept, clock - start, 1e-9);
        EXPECT_NEAR(engine.UnscaledNow() - gameStart, clock - start, 1.5 / rate);
    }
}

TEST_F(FramePacerTest, ASlowFrameIsNotMadeUpWithAHurriedOne) {
    FramePacer pacer = MakePacer();
    pacer.RunFrame(engine, 60);
    clock += 0.1; // a frame's work took 100 ms
    pacer.RunFrame(engine, 60);
    EXPECT_NEAR(engine.UnscaledDeltaTime(), 0.1, 1e-4);
    pacer.RunFrame(engine, 60);
    EXPECT_NEAR(engine.UnscaledDeltaTime(), 1.0 / 60, 1e-4);
}

TEST_F(FramePacerTest, NoGameplayTimePassesWhileTheWindowIsHidden) {
    testsupport::HookLog log;
    engine::SceneObject::Create("Listener")
        ->AddComponent<testsupport::Recorder>("listener", &log, testsupport::kPause | testsupport::kFrame);
    FramePacer pacer = MakePacer();
    for (int i = 0; i < 30; ++i) pacer.RunFrame(engine, 60);
    const double gameTime = engine.Now();
    const long long frames = engine.FrameCount();
    log.clear();

    pacer.SetHidden(engine, true);
    pacer.SetHidden(engine, true); // a hidden window minimised as well: one notice
    EXPECT_TRUE(pacer.Paused());
    for (int i = 0; i < 600; ++i) {
        EXPECT_FALSE(pacer.RunFrame(engine, 60));
        clock += 1.0 / 60; // the window loop waits for the window to come back
    }
    EXPECT_EQ(engine.Now(), gameTime);
    EXPECT_EQ(engine.FrameCount(), frames);
    EXPECT_EQ(log, testsupport::HookLog{"listener:pause"}) << "no frame ran while hidden";

    log.clear();
    pacer.SetHidden(engine, false);
    EXPECT_TRUE(pacer.RunFrame(engine, 60));
    // It resumes where it was: the ten hidden seconds are no frame's time.
    EXPECT_NEAR(engine.Now() - gameTime, 1.0 / 60, 1e-4);
    EXPECT_EQ(log, (testsupport::HookLog{"listener:resume", "listener:frame"}));
}

} // namespace
