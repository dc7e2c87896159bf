/*
 * Moves a target and checks that the rig follows in height and depth, smoothly or at once. The
 * rig's goal is the target's position plus the offset the two had at set-up, with the rig's x left
 * alone. Each test moves the target, runs frames and compares the rig with that goal.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/presentation/CameraFollow.h"
#include "support/HeadlessFixture.h"

namespace {
using Kestrun::Scripts::Systems::Gameplay::CameraFollow;

/// A rig at (0, 15, -13) behind a target at the origin, as the game scene places them.
class CameraFollowTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The offset comes from where both objects stand, so the target and the rig's position
        // must be set before the scope closes.
        engine::ConstructionScope scope;
        target = engine::SceneObject::Create("Target");
        engine::SceneObject* rig = engine::SceneObject::Create("Rig");
        rig->GetTransform().SetPosition({0, 15, -13});
        follow = rig->AddComponent<CameraFollow>();
        follow->target = target;
    }
    glm::vec3 Rig() const { return follow->GetTransform().Position(); }

    engine::SceneObject* target = nullptr;
    CameraFollow* follow = nullptr;
};

TEST_F(CameraFollowTest, FollowsForwardAndUpButNeverSideways) {
    EXPECT_EQ(follow->Offset(), glm::vec3(0, 15, -13));
    for (int frame = 0; frame < 600; ++frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        // Sways 6 units to each side while moving 10 units a second, so sideways following would
        // show quickly.
        target->GetTransform().SetPosition({6.0f * std::sin(t * 3.0f), 0.5f, t * 10.0f});
        Frames(1);
        EXPECT_EQ(Rig().x, 0.0f);
    }
    // Steady forward motion leaves a steady lag behind the goal, never a lead.
    const glm::vec3 goal = target->GetTransform().Position() + follow->Offset();
    EXPECT_LT(Rig().z, goal.z);
    // 10 units a second with about 0.2 s of delay gives a lag near 2; 0.5 is slack.
    EXPECT_NEAR(Rig().z, goal.z, 10.0f * 0.2f + 0.5f);
    EXPECT_NEAR(Rig().y, goal.y, 1e-2f);
}

TEST_F(CameraFollowTest, SettlesOnAStillTargetWithoutOvershoot) {
    target->GetTransform().SetPosition({3, 0, 20});
    float last = Rig().z;
    for (int frame = 0; frame < 180; ++frame) {
        Frames(1);
        // Each frame may only close in on the goal at 20 - 13 = 7, not fall back or pass it.
        EXPECT_GE(Rig().z, last);
        EXPECT_LE(Rig().z, 20.0f - 13.0f + 1e-4f);
        last = Rig().z;
    }
    EXPECT_NEAR(Rig().z, 7.0f, 1e-3f);
}

TEST_F(CameraFollowTest, AnInstantUpdatePutsTheRigOnItsGoalAtOnce) {
    Frames(1);
    target->GetTransform().SetPosition({-4, 2, 55});
    follow->UpdatePosition(true);
    // 15 + 2 = 17 and 55 - 13 = 42; the sideways -4 is ignored.
    EXPECT_EQ(Rig(), glm::vec3(0, 17, 42));
    // No velocity carried over from the jump: the rig stays put.
    Frames(5);
    EXPECT_NEAR(glm::length(Rig() - glm::vec3(0, 17, 42)), 0.0f, 1e-4f);
}

} // namespace
