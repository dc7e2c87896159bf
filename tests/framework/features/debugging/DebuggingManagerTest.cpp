/*
 * Checks that the debugging overlays are built only while logging is on, and that two-finger
 * swipes control them: up switches the frame rate counter, down opens the console. The gesture
 * tests feed pointer events into the shared input state and run frames between them, since the
 * behaviour follows the fingers frame by frame. Logging must already be on when the launch
 * happens, because that is when the overlays are made or left out.
 */
#include <gtest/gtest.h>

#include "content/Program.h"
#include "engine/core/SceneObject.h"
#include "engine/debug/DebugConsoleOverlay.h"
#include "engine/debug/FrameRateCounter.h"
#include "engine/platform/InputState.h"
#include "framework/core/CorvelCore.h"
#include "framework/features/debugging/DebuggingManager.h"
#include "support/HeadlessFixture.h"
#include "support/LogSwitch.h"

namespace {
using Corvel::Scripts::Core::CorvelCore;
using Corvel::Scripts::Systems::DebuggingSystem::DebuggingManager;
using Mode = engine::FrameRateCounter::Mode;

class DebuggingManagerTest : public testsupport::EngineFixture {};

TEST_F(DebuggingManagerTest, OverlaysExistOnlyWhileTheLoggerIsOn) {
    for (bool logging : {true, false}) {
        SCOPED_TRACE(logging);
        // Set before Initialize, which decides from it whether to build the overlays; switching it
        // afterwards would come too late for this pass.
        testsupport::LogSwitch log(logging);
        CorvelCore::Initialize({});
        for (const char* name : {"Debug Console", "Frame Rate Counter", "Debugging Manager Behaviour"}) {
            auto* object = engine::SceneObject::Find(name);
            // One comparison covers both passes: each object must be found with logging on and be
            // absent with it off.
            EXPECT_EQ(object != nullptr, logging) << name;
            if (object) {
                EXPECT_TRUE(object->IsPersistent()) << name;
            }
        }
        EXPECT_EQ(DebuggingManager::DebugConsole() != nullptr, logging);
        EXPECT_EQ(DebuggingManager::FrameRateCounter() != nullptr, logging);
        // A fresh process for the next case.
        engine.reset();
        Kestrun::Content::Program::ResetServices();
        engine = std::make_unique<engine::Engine>();
    }
}

class GestureTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A height of 1000 makes a fraction of the screen easy to turn into pixels: 0.6 is 600.
        input().SetScreenSize({1000, 1000});
        CorvelCore::Initialize({});
        ASSERT_NE(DebuggingManager::FrameRateCounter(), nullptr);
    }
    static engine::InputState& input() { return engine::InputState::Current(); }
    engine::FrameRateCounter& Counter() { return *DebuggingManager::FrameRateCounter(); }
    engine::DebugConsoleOverlay& Console() { return *DebuggingManager::DebugConsole(); }

    // Fingers go down together, travel `fraction` of the screen height (up when positive) in
    // ten frames, and lift.
    void Swipe(int fingers, float fraction) {
        // Upward swipes start low and downward ones high so the whole path stays on the screen:
        // 150 + 600 = 750, and 850 - 600 = 250.
        const float from = fraction > 0 ? 150.0f : 850.0f;
        for (int f = 0; f < fingers; ++f) Input().PointerDown(f, {100.0f + 200.0f * f, from});
        // A frame with the fingers down but unmoved lets their starting positions be seen before
        // any travel.
        Frames(1);
        for (int step = 1; step <= 10; ++step) {
            for (int f = 0; f < fingers; ++f)
                Input().PointerMove(f, {100.0f + 200.0f * f, from + fraction * 1000.0f * step / 10.0f});
            Frames(1);
        }
        const float to = from + fraction * 1000.0f;
        for (int f = 0; f < fingers; ++f) Input().PointerUp(f, {100.0f + 200.0f * f, to});
        // Frames without fingers end the gesture, so a following swipe counts as a new one.
        Frames(2);
    }
    // A member is constructed before SetUp runs, so logging is already on when the launch there
    // builds the overlays.
    testsupport::LogSwitch log{true};
};

TEST_F(GestureTest, TwoFingerSwipesSwitchTheCounterOrOpenTheConsole) {
    struct Case {
        const char* what;
        Mode initial;
        int fingers;
        float travel;
        int times;
        Mode expected;
        // The travels of 0.4 and 0.6 lie on either side of the distance a swipe needs, without
        // fixing the exact limit.
        bool consoleOpen;
    } cases[] = {
        {"two fingers up 60 % turn the counter on", Mode::Disabled, 2, 0.6f, 1, Mode::Normal, false},
        {"the same gesture again turns it off", Mode::Disabled, 2, 0.6f, 2, Mode::Disabled, false},
        {"40 % does nothing", Mode::Disabled, 2, 0.4f, 1, Mode::Disabled, false},
        {"one finger never toggles", Mode::Disabled, 1, 0.6f, 1, Mode::Disabled, false},
        {"three fingers never toggle", Mode::Disabled, 3, 0.6f, 1, Mode::Disabled, false},
        {"another mode is left alone", Mode::Compact, 2, 0.6f, 1, Mode::Compact, false},
        {"two fingers down 60 % open the console", Mode::Disabled, 2, -0.6f, 1, Mode::Disabled, true},
        {"down 40 % does nothing", Mode::Disabled, 2, -0.4f, 1, Mode::Disabled, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one engine, so the counter and the console are put back before each;
        // otherwise a console opened by one row would still be open in the next.
        Counter().SetMode(c.initial);
        Console().Close();
        for (int i = 0; i < c.times; ++i) Swipe(c.fingers, c.travel);
        EXPECT_EQ(Counter().CurrentMode(), c.expected);
        EXPECT_EQ(Console().IsOpen(), c.consoleOpen);
    }
}

TEST_F(GestureTest, OneSwipeTogglesOnceHoweverFarItGoes) {
    Input().PointerDown(0, {100, 10});
    Input().PointerDown(1, {300, 10});
    Frames(1);
    // From a start at 10 the fingers have risen 29, 51, 69, 89 and 98 % of the height. They stay
    // past the needed distance for several frames without lifting, and those frames together must
    // switch the counter just once.
    for (float y : {300.0f, 520.0f, 700.0f, 900.0f, 990.0f}) {
        Input().PointerMove(0, {100, y});
        Input().PointerMove(1, {300, y});
        Frames(1);
    }
    EXPECT_EQ(Counter().CurrentMode(), Mode::Normal);
}

TEST_F(GestureTest, LiftingOneOfThreeFingersIsNotASwipe) {
    // Three fingers dragged high up, then one lifts: the two left have travelled, but not as a
    // two-finger gesture, so their old positions must not count as its start.
    for (int f = 0; f < 3; ++f) Input().PointerDown(f, {100.0f * (f + 1), 100});
    Frames(1);
    for (int f = 0; f < 3; ++f) Input().PointerMove(f, {100.0f * (f + 1), 900});
    Frames(1);
    // The remaining two have moved from 100 to 900, or 80 % of the height, well beyond what a
    // swipe needs. Only a start taken anew when the number of fingers changes keeps the counter
    // off in the frames that follow.
    Input().PointerUp(2, {300, 900});
    Frames(3);
    EXPECT_EQ(Counter().CurrentMode(), Mode::Disabled);
}

} // namespace
