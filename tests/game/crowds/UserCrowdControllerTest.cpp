/*
 * Checks which contacts make the player's crowd fight, raise the finish event or do nothing. The
 * other objects are created far ahead, Touch carries them onto the crowd at the origin, and Leave
 * separates them so that the next Touch is a new contact. The outcome is read from the
 * controller's current state and from OpponentCollider, which is null until an opponent worth
 * fighting has been met.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/crowds/Giant.h"
#include "game/crowds/StateCrowdFight.h"
#include "game/crowds/StateCrowdFightGiant.h"
#include "game/crowds/StateCrowdIdle.h"
#include "support/CrowdScene.h"

namespace {
using namespace Kestrun::Scripts::Systems::Crowds;

/// The player's crowd idles at the origin; others are brought onto it and taken away again.
class UserCrowdControllerTest : public testsupport::CrowdFixture {
protected:
    void SetUp() override {
        CrowdFixture::SetUp();
        player = MakePlayer();
        // Ten units outnumber the three or four of the enemies below, so a fight ends with the
        // enemy at zero and the player idle again.
        player->GetCrowd()->AddUnits(10);
        Frames(1);
    }
    /// Moves an object onto the player's crowd, or well away from it, and lets physics notice
    /// (two frames hold at least one physics step; a fight then has had at most one clash).
    void Touch(engine::SceneObject& other) {
        other.GetTransform().SetPosition({0, 0, 0.5f});
        Frames(2);
    }
    void Leave(engine::SceneObject& other) {
        other.GetTransform().SetPosition({0, 0, 60});
        Frames(3);
    }
    bool InFight() const { return dynamic_cast<StateCrowdFight*>(player->CurrentState().get()) != nullptr; }
    bool Idle() const { return dynamic_cast<StateCrowdIdle*>(player->CurrentState().get()) != nullptr; }

    UserCrowdController* player = nullptr;
};

TEST_F(UserCrowdControllerTest, AnEmptyEnemyCrowdStartsNothingAndIsNotRemembered) {
    Crowd* enemy = MakeCrowd("Enemy", {0, 0, 60});
    Frames(1);
    Touch(enemy->Owner());
    EXPECT_TRUE(Idle());
    // The refused crowd must leave no trace here, or the second Touch below would be ignored as a
    // repeat.
    EXPECT_EQ(player->OpponentCollider(), nullptr);

    Leave(enemy->Owner());
    enemy->AddUnits(3);
    Touch(enemy->Owner());
    EXPECT_TRUE(InFight()) << "the same crowd starts a fight once it has units";
    EXPECT_EQ(player->OpponentCollider(), enemy->unitsVolume);
}

TEST_F(UserCrowdControllerTest, TheSameOpponentAgainStartsNoSecondFightButANewOneDoes) {
    Crowd* enemy = MakeCrowd("Enemy", {0, 0, 60});
    enemy->AddUnits(4);
    Frames(1);
    Touch(enemy->Owner());
    ASSERT_TRUE(InFight());
    FramesUntil([&] { return !InFight(); }, 30);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(enemy->UnitCount(), 0);

    // Refilled after being wiped out, so that only the memory of the opponent, and not an empty
    // crowd, can keep the second fight from starting.
    enemy->AddUnits(4);
    Leave(enemy->Owner());
    Touch(enemy->Owner());
    // Time for a wrongly started fight to cost units; the count of 4 below would then drop.
    Frames(2);
    EXPECT_FALSE(InFight()) << "a remembered opponent is ignored however many units it has";
    EXPECT_EQ(enemy->UnitCount(), 4);

    Crowd* other = MakeCrowd("Other Enemy", {0, 0, 60});
    other->AddUnits(3);
    Frames(1);
    Touch(other->Owner());
    EXPECT_TRUE(InFight());
    EXPECT_EQ(player->OpponentCollider(), other->unitsVolume) << "a new fight replaces the memory";
}

TEST_F(UserCrowdControllerTest, EveryFinishContactRaisesReachedFinish) {
    int reached = 0;
    player->OnReachedFinish.Add([&reached] { ++reached; });
    engine::SceneObject* line = engine::SceneObject::Create("Finish Line");
    line->SetTag("Finish");
    line->GetTransform().SetPosition({0, 0, 60});
    auto* box = line->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({17, 3, 1});
    Frames(1);
    // Touch keeps the line in contact for two frames, yet each pass must count once: three passes
    // give 3, not one call per frame.
    for (int i = 0; i < 3; ++i) {
        Touch(*line);
        Leave(*line);
    }
    EXPECT_EQ(reached, 3);
    EXPECT_TRUE(Idle());
}

TEST_F(UserCrowdControllerTest, AnEnemyTagWithoutCrowdOrGiantIsIgnored) {
    // One with a body but nothing to fight, one without a body at all.
    engine::SceneObject* rock = engine::SceneObject::Create("Rock");
    rock->SetTag("Enemy");
    rock->GetTransform().SetPosition({0, 0, 60});
    // Kinematic, so physics does not push the rock and it stays where Touch puts it.
    rock->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
    rock->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    engine::SceneObject* ghost = engine::SceneObject::Create("Ghost");
    ghost->SetTag("Enemy");
    ghost->GetTransform().SetPosition({0, 0, 60});
    ghost->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    Frames(1);
    Touch(*rock);
    Touch(*ghost);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(player->OpponentCollider(), nullptr);
}

TEST_F(UserCrowdControllerTest, TheGiantStartsAGiantFight) {
    auto* finish = MakeFinishTile({0, 0, 60});
    finish->giant->Initialize(3);
    Frames(1);
    Touch(finish->giant->Owner());
    EXPECT_NE(dynamic_cast<StateCrowdFightGiant*>(player->CurrentState().get()), nullptr);
    ASSERT_NE(player->OpponentCollider(), nullptr);
    // Compares the owning objects, since the test only needs the collider to belong to the giant,
    // whichever of its colliders that is.
    EXPECT_EQ(&player->OpponentCollider()->Owner(), &finish->giant->Owner());
}

} // namespace
