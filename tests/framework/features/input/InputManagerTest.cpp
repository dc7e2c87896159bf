/*
 * Drives the input manager with simulated pointers and keys, advancing the engine by frames so
 * that queued events are processed before the getters are read. The touch tests cover the virtual
 * joystick, the per-frame delta and the centred axes, which all depend on the screen size. The key
 * tests cover subscriptions by event type and key, reached either through frames or directly
 * through SimulateKeyPress.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/InputState.h"
#include "framework/core/CorvelCore.h"
#include "framework/features/input/InputManager.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Core::CorvelCore;
using Corvel::Scripts::Systems::InputSystem::InputManager;
using Corvel::Scripts::Systems::InputSystem::KeyEventType;

class InputManagerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Sets the 1080 x 1920 screen that the expected fractions in these tests are worked out
        // from; the joystick test replaces it for each case.
        input().SetScreenSize({1080, 1920});
        CorvelCore::Initialize({InputManager::LaunchInitialiser()});
    }
    // Gives access to the current input state for setting the screen size. It differs only in case
    // from Input(), through which the tests feed pointer and key events.
    static engine::InputState& input() { return engine::InputState::Current(); }
};

// Both components are divided by the screen height, so 100 pixels across a 1000 x 2000 screen give
// 0.05, not 0.1. The length is then capped at 0.2 without changing direction: (0.6, 0.6) is about
// 0.849 long and shrinks to (0.1414, 0.1414).
TEST_F(InputManagerTest, JoystickIsCappedAndMeasuredInScreenHeights) {
    struct Case {
        const char* what;
        glm::ivec2 screen;
        glm::vec2 drag;
        glm::vec2 expected;
    } cases[] = {
        {"half a height up is capped", {1080, 1920}, {0, 960}, {0, 0.2f}},
        {"a tenth of the width on a tall screen", {1000, 2000}, {100, 0}, {0.05f, 0}},
        {"small diagonal stays", {1000, 1000}, {50, -50}, {0.05f, -0.05f}},
        {"long diagonal keeps its direction", {1000, 1000}, {600, 600}, {0.1414214f, 0.1414214f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        input().SetScreenSize(c.screen);
        const glm::vec2 start(300, 400);
        Input().PointerDown(0, start);
        // The finger needs a frame of its own before it moves, because the joystick takes its
        // origin from where the finger is when adopted.
        Frames(1);
        EXPECT_EQ(InputManager::GetJoystickInput(), glm::vec2(0, 0)) << "no deflection on the frame of adoption";
        Input().PointerMove(0, start + c.drag);
        Frames(1);
        EXPECT_NEAR(InputManager::GetJoystickInput().x, c.expected.x, 1e-5f);
        EXPECT_NEAR(InputManager::GetJoystickInput().y, c.expected.y, 1e-5f);
        Input().PointerUp(0, start + c.drag);
        Frames(2);
        EXPECT_EQ(InputManager::GetJoystickInput(), glm::vec2(0, 0));
    }
}

// Finger 0 owns the joystick, so moving finger 1 by 1000 pixels gives no deflection until finger 0
// is lifted.
TEST_F(InputManagerTest, JoystickFollowsItsOwnFingerOnly) {
    Input().PointerDown(0, {100, 100});
    Frames(1);
    Input().PointerDown(1, {800, 800});
    Frames(1);
    Input().PointerMove(1, {800, 1800});
    Frames(1);
    EXPECT_EQ(InputManager::GetJoystickInput(), glm::vec2(0, 0));
    Input().PointerUp(0, {100, 100});
    Frames(1);
    Frames(1); // the remaining finger is adopted
    Input().PointerMove(1, {800, 1900});
    Frames(1);
    // Finger 1 is measured from (800, 1800), where it was when adopted. Measured from its
    // touch-down at (800, 800), the 1100 pixels would have hit the 0.2 cap instead of giving 100 /
    // 1920.
    EXPECT_NEAR(InputManager::GetJoystickInput().y, 100.0f / 1920.0f, 1e-5f);
}

TEST_F(InputManagerTest, AxesDeltaIsZeroOnTouchDownAndWhileStill) {
    Input().PointerDown(0, {540, 960});
    Frames(1);
    EXPECT_EQ(InputManager::GetAxesDelta(), glm::vec2(0, 0));
    EXPECT_TRUE(InputManager::IsTouching());
    Input().PointerMove(0, {648, 960});
    Frames(1);
    // The delta is a percentage of the screen: 648 - 540 = 108 pixels, a tenth of the 1080 width,
    // reads as 10.
    EXPECT_NEAR(InputManager::GetAxesDelta().x, 10.0f, 1e-4f);
    Frames(1);
    EXPECT_EQ(InputManager::GetAxesDelta(), glm::vec2(0, 0)) << "a stationary finger";
    Input().PointerUp(0, {648, 960});
    Frames(2);
    EXPECT_FALSE(InputManager::IsTouching());
}

TEST_F(InputManagerTest, CentredAxesAndScreenPositionOfTheFirstTouch) {
    EXPECT_EQ(InputManager::GetCenteredHorizontalAxisValue(), 0.0f);
    EXPECT_EQ(InputManager::GetScreenTouchPosition(), glm::vec2(0, 0));
    struct Case {
        glm::vec2 at;
        // Centred values run from -1 to 1 across the screen: a height of 480 out of 1920 is a
        // quarter, and 0.25 * 2 - 1 = -0.5. The screen position is a percentage instead, so x =
        // 540 reads as 50.
        float h, v;
    } cases[] = {{{0, 0}, -1, -1}, {{1080, 1920}, 1, 1}, {{540, 480}, 0, -0.5f}};
    int finger = 0;
    for (const auto& c : cases) {
        Input().PointerDown(finger, c.at);
        Frames(1);
        EXPECT_FLOAT_EQ(InputManager::GetCenteredHorizontalAxisValue(), c.h);
        EXPECT_FLOAT_EQ(InputManager::GetCenteredVerticalAxisValue(), c.v);
        EXPECT_FLOAT_EQ(InputManager::GetScreenTouchPosition().x, c.at.x / 1080 * 100);
        // Every case uses a new finger id, and the two frames after the release let the old touch
        // disappear before the next one becomes the first.
        Input().PointerUp(finger++, c.at);
        Frames(2);
    }
}

TEST_F(InputManagerTest, SceneUnloadReleasesTheJoystickButKeepsSubscriptions) {
    int presses = 0;
    InputManager::Subscribe(KeyEventType::KeyDown, SDLK_SPACE, engine::HandlerKey::NewToken(), [&] { ++presses; });
    engine::SceneManager::Register("Other", [] {});
    Input().PointerDown(0, {100, 100});
    Frames(1);
    engine::SceneManager::Load("Other");
    // Moves the finger 900 pixels up from where it went down. Had the joystick kept its old origin
    // across the scene change, this would read as the capped 0.2 rather than zero.
    Input().PointerMove(0, {100, 1000});
    Frames(1);
    EXPECT_EQ(InputManager::GetJoystickInput(), glm::vec2(0, 0)) << "the finger is adopted afresh";
    Input().KeyDown(SDLK_SPACE);
    Frames(1);
    EXPECT_EQ(presses, 1);
}

struct Counter {
    int calls = 0;
    void Hit() { ++calls; }
};

// The three hold calls match the three frames run before KeyUp, while the press and the release
// are each reported once however many frames follow.
TEST_F(InputManagerTest, KeySubscribersFireOnTheirEventTypes) {
    Counter down, hold, up;
    InputManager::Subscribe(KeyEventType::KeyDown, SDLK_a, &down, &Counter::Hit);
    InputManager::Subscribe(KeyEventType::KeyHold, SDLK_a, &hold, &Counter::Hit);
    InputManager::Subscribe(KeyEventType::KeyUp, SDLK_a, &up, &Counter::Hit);
    Input().KeyDown(SDLK_a);
    Frames(3);
    Input().KeyUp(SDLK_a);
    Frames(2);
    EXPECT_EQ(down.calls, 1);
    EXPECT_EQ(hold.calls, 3);
    EXPECT_EQ(up.calls, 1);
}

TEST_F(InputManagerTest, SameActionTwiceFiresTwiceAndOneUnsubscribeLeavesOne) {
    Counter c;
    InputManager::Subscribe(KeyEventType::KeyDown, SDLK_b, &c, &Counter::Hit);
    InputManager::Subscribe(KeyEventType::KeyDown, SDLK_b, &c, &Counter::Hit);
    // SimulateKeyPress calls the subscribers at once, so the count can be checked without running
    // a frame.
    InputManager::SimulateKeyPress(KeyEventType::KeyDown, SDLK_b);
    EXPECT_EQ(c.calls, 2);
    InputManager::Unsubscribe(KeyEventType::KeyDown, SDLK_b, &c, &Counter::Hit);
    InputManager::SimulateKeyPress(KeyEventType::KeyDown, SDLK_b);
    EXPECT_EQ(c.calls, 3);
    InputManager::Unsubscribe(KeyEventType::KeyDown, SDLK_b, &c, &Counter::Hit);
    // The count is of keys that have subscribers, not of subscribers: two subscriptions on the
    // same key make one entry, which disappears with the last of them.
    EXPECT_EQ(InputManager::SubscribedKeyCount(KeyEventType::KeyDown), 0u) << "an emptied key is removed";
}

TEST_F(InputManagerTest, SimulatingAKeyWithoutSubscribersDoesNothing) {
    InputManager::SimulateKeyPress(KeyEventType::KeyUp, SDLK_z);
    InputManager::Subscribe(KeyEventType::KeyDown, SDLK_z, engine::HandlerKey::NewToken(), nullptr);
    EXPECT_EQ(InputManager::SubscribedKeyCount(KeyEventType::KeyUp), 0u);
    EXPECT_EQ(InputManager::SubscribedKeyCount(KeyEventType::KeyDown), 0u) << "an empty action is ignored";
}

// The first handler edits the subscriptions from inside its own call, removing itself and adding
// one for another key. The tokens stand for the subscriber where there is no object and method to
// name it, so the same token is needed to unsubscribe.
TEST_F(InputManagerTest, SubscribersMayChangeSubscriptionsWhileCalled) {
    const auto self = engine::HandlerKey::NewToken();
    const auto late = engine::HandlerKey::NewToken();
    int selfCalls = 0, lateCalls = 0;
    InputManager::Subscribe(KeyEventType::KeyDown, SDLK_c, self, [&] {
        ++selfCalls;
        InputManager::Unsubscribe(KeyEventType::KeyDown, SDLK_c, self);
        InputManager::Subscribe(KeyEventType::KeyDown, SDLK_d, late, [&] { ++lateCalls; });
    });
    // Both keys go down before the same frame, so SDLK_d is already pressed when its subscriber is
    // added. That makes the zero below a check that new subscribers wait.
    Input().KeyDown(SDLK_c);
    Input().KeyDown(SDLK_d);
    Frames(1);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(lateCalls, 0) << "added during this frame's calls";
    Input().KeyUp(SDLK_c);
    Input().KeyDown(SDLK_c);
    Frames(1);
    // Still 1 after the second press, because the handler unsubscribed itself during the first.
    EXPECT_EQ(selfCalls, 1);
}

} // namespace
