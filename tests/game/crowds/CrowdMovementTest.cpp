/*
 * Drives crowds through simulated frames and checks where their bodies end up. The first group
 * commands the movement component directly: a command is scaled by the crowd's speeds, held inside
 * a sideways band, and ignored by the body while velocity mode is off. The second group leaves the
 * commands to the player's idle and running states, with a drag surface as the sideways input.
 * Positions are read from the transform after time has run, so the tests cover the whole way from
 * command to physics step.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/ui/PointerEvents.h"
#include "game/crowds/CrowdMovement.h"
#include "game/crowds/StateCrowdIdle.h"
#include "game/crowds/StateCrowdRunning.h"
#include "game/presentation/DragInput.h"
#include "support/CrowdScene.h"

namespace {
using namespace Kestrun::Scripts::Systems::Crowds;
using Kestrun::Scripts::UI::Gameplay::DragInput;

// Commands go straight to the movement component here, with no controller state in between that
// could overwrite them.
class CrowdMovementTest : public testsupport::CrowdFixture {
protected:
    static CrowdMovement* MovementOf(Crowd* crowd) { return crowd->Owner().GetComponent<CrowdMovement>(); }
};

// With speeds of 4 sideways and 10 forward, the command (0.5, 3, 1) becomes (2, 0, 10). The second
// command replaces the first instead of adding to it, and its height of -7 is dropped just the
// same.
TEST_F(CrowdMovementTest, MoveScalesByTheSpeedAndDropsTheHeight) {
    Crowd* crowd = MakeCrowd("Crowd", {0, 0, 0}, "Player", {4, 10});
    CrowdMovement* movement = MovementOf(crowd);
    movement->Move({0.5f, 3.0f, 1.0f});
    EXPECT_EQ(movement->WantedVelocity(), glm::vec3(2.0f, 0.0f, 10.0f));
    movement->Move({-1.0f, -7.0f, 0.0f});
    EXPECT_EQ(movement->WantedVelocity(), glm::vec3(-4.0f, 0.0f, 0.0f));
}

// The band is centred on the x the crowd was created at, whatever the command.
TEST_F(CrowdMovementTest, StaysOnTheBorderOfItsBandWhileRunningForward) {
    // The band reaches 7 to either side of the start, so a crowd made at x = 2 may move between -5
    // and 9.
    struct Case {
        float startX, sideways, border;
    } cases[] = {{0, 50, 7}, {0, -50, -7}, {2, 50, 9}, {2, -50, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startX) + " " + std::to_string(c.sideways));
        Crowd* crowd = MakeCrowd("Crowd", {c.startX, 0, 0}, "Player", {1, 10});
        CrowdMovement* movement = MovementOf(crowd);
        EXPECT_EQ(movement->HorizontalBorders(), glm::vec2(c.startX - 7, c.startX + 7));
        // At a sideways speed of 1 this asks for 50 units in the second that follows, far more
        // than the 7 available, so the border must be what stops it.
        movement->Move({c.sideways, 0, 1});
        Seconds(1);
        const glm::vec3 p = crowd->GetTransform().Position();
        EXPECT_FLOAT_EQ(p.x, c.border);
        // The tolerance covers one physics step: 0.02 s at speed 10 is 0.2.
        EXPECT_NEAR(p.z, 10.0f, 0.25f) << "forward motion goes on along the border";
        engine::SceneObject::Destroy(&crowd->Owner());
        Frames(1);
    }
}

TEST_F(CrowdMovementTest, WithVelocityModeOffTheBodyStaysPut) {
    Crowd* crowd = MakeCrowd("Crowd", {0, 0, 0}, "Player", {4, 10});
    CrowdMovement* movement = MovementOf(crowd);
    // Given once, before the mode goes off, and not repeated: the crowd must still know this
    // command when the mode comes back. Half a second at speed 10 is about 5, so the bound of 4
    // leaves room for a few late steps.
    movement->Move({0, 0, 1});
    movement->ToggleVelocityMode(false);
    Seconds(0.5);
    EXPECT_EQ(crowd->GetTransform().Position(), glm::vec3(0.0f));
    movement->ToggleVelocityMode(true);
    Seconds(0.5);
    EXPECT_GT(crowd->GetTransform().Position().z, 4.0f);
}

class CrowdControllerStates : public testsupport::CrowdFixture {};

TEST_F(CrowdControllerStates, RunningWithoutDragGoesStraightAheadAtTheForwardSpeed) {
    UserCrowdController* player = MakePlayer({1, 0, 0});
    Frames(1);
    EXPECT_NE(dynamic_cast<StateCrowdIdle*>(player->CurrentState().get()), nullptr) << "starts idle";
    player->SetState<StateCrowdRunning>();
    // Taken after the switch to running, so the 20 units expected below are two seconds at forward
    // speed 10 and nothing from before.
    const float z0 = player->GetTransform().Position().z;
    Seconds(2);
    const glm::vec3 p = player->GetTransform().Position();
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_NEAR(p.z - z0, 20.0f, 0.25f);
}

TEST_F(CrowdControllerStates, DraggingSteersSidewaysUntilTheBorder) {
    DragInput* drag = engine::SceneObject::Create("Drag Surface")->AddComponent<DragInput>();
    UserCrowdController* player = MakePlayer({0, 0, 0}, {4, 10}, drag);
    Frames(1);
    player->SetState<StateCrowdRunning>();
    engine::PointerEventData finger;
    finger.position = {270, 480};
    drag->OnPointerDown(finger);
    float lastX = 0;
    bool reachedBorder = false;
    for (int frame = 0; frame < 60; ++frame) {
        // The finger has to keep moving, as the steering comes from its travel between drag
        // events. Sixty frames are also one second, which is where the forward distance of 10
        // below comes from.
        finger.position.x += 30; // a steady swipe to the right
        drag->OnDrag(finger);
        Frames(1);
        const float x = player->GetTransform().Position().x;
        EXPECT_GE(x, lastX);
        EXPECT_LE(x, 7.0f);
        // An exact comparison works because the crowd is clamped onto the border itself; merely
        // coming close would not count.
        reachedBorder = reachedBorder || x == 7.0f;
        lastX = x;
    }
    EXPECT_TRUE(reachedBorder);
    EXPECT_FLOAT_EQ(player->GetTransform().Position().x, 7.0f);
    EXPECT_NEAR(player->GetTransform().Position().z, 10.0f, 0.5f);
}

TEST_F(CrowdControllerStates, IdleStopsARunningCrowdWithinOnePhysicsStep) {
    UserCrowdController* player = MakePlayer();
    Frames(1);
    player->SetState<StateCrowdRunning>();
    Seconds(0.5);
    const float atIdle = player->GetTransform().Position().z;
    player->SetState<StateCrowdIdle>();
    Frames(1);
    const float afterOneFrame = player->GetTransform().Position().z;
    // The state change may come too late for one more step at full speed, 10 times 0.02 = 0.2; the
    // rest is rounding room. After that frame the position must not change at all.
    EXPECT_LE(afterOneFrame - atIdle, 10.0f * 0.02f + 1e-4f);
    Seconds(1);
    EXPECT_FLOAT_EQ(player->GetTransform().Position().z, afterOneFrame);
    EXPECT_TRUE(player->Owner().GetComponent<CrowdMovement>()->IsVelocityMode()) << "idle keeps the mode";
}

} // namespace
