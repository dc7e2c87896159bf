/*
 * Plays the fight between the player's crowd and a giant from contact to outcome. Units leave the
 * crowd one at a time, run at the giant and cost it a hit point each on arrival, so the crowd's
 * count falls some time before the giant's hit points do. Most tests stage a crowd size against a
 * number of hit points, switch the giant's volume on, and step frame by frame through the charges.
 * They check the timing, the effects of hits and death, and whether the crowd runs on or stays
 * idle afterwards.
 */
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/WorldText.h"
#include "game/crowds/Giant.h"
#include "game/crowds/Shield.h"
#include "game/crowds/StateCrowdFightGiant.h"
#include "game/crowds/StateCrowdIdle.h"
#include "game/crowds/StateCrowdRunning.h"
#include "game/level/TileHolderFinish.h"
#include "game/presentation/ScreenShakeBehaviour.h"
#include "game/presentation/ScreenShakeManager.h"
#include "game/presentation/UICrowdCountDisplay.h"
#include "support/CrowdScene.h"

namespace {
using namespace Kestrun::Scripts::Systems::Crowds;
using Kestrun::Scripts::Systems::LevelGeneration::TileHolderFinish;
using Kestrun::Scripts::Systems::ScreenShake::ScreenShakeManager;

/// A finish tile with its giant 16 ahead of the tile, the player's crowd settled 4 short of the
/// giant; the giant's trigger is switched on to start the fight.
class StateCrowdFightGiantTest : public testsupport::CrowdFixture {
protected:
    // The giant's volume is switched off before the player is made next to it; left on, the fight
    // could begin during the two seconds in which the units are still finding their places.
    void Stage(int units, int hp) {
        camera = engine::SceneObject::Create("Camera");
        camera->AddComponent<Kestrun::Scripts::Systems::ScreenShake::ScreenShakeBehaviour>();
        tile = MakeFinishTile({0, 0, 0});
        giant = tile->giant;
        giant->Initialize(hp);
        volume = giant->Owner().GetComponent<engine::Collider>();
        volume->SetEnabled(false);
        player = MakePlayer({0, 0, 12});
        crowd = player->GetCrowd();
        crowd->AddUnits(units);
        Seconds(2);
    }
    // Contact is noticed at the end of a frame, up to four frames after the switch. A failed
    // assertion leaves just this helper, not the test that called it.
    void Engage() {
        volume->SetEnabled(true);
        FramesUntil([this] { return InFight(); }, 4);
        ASSERT_TRUE(InFight());
        contact = engine::Time::UnscaledNow();
    }
    bool InFight() const { return dynamic_cast<StateCrowdFightGiant*>(player->CurrentState().get()) != nullptr; }
    bool Idle() const { return dynamic_cast<StateCrowdIdle*>(player->CurrentState().get()) != nullptr; }
    bool Running() const { return dynamic_cast<StateCrowdRunning*>(player->CurrentState().get()) != nullptr; }
    /// Frames until the crowd has sent `charges` units; the time of each charge since contact.
    std::vector<double> ChargeTimes(int charges, int limit = 300) {
        std::vector<double> times;
        // Charges are not reported, so they are read from the crowd's count: a drop of one is one
        // unit sent. If the frame limit runs out first the list is shorter than asked for, which
        // is why callers check its size.
        int last = crowd->UnitCount();
        for (int i = 0; i < limit && static_cast<int>(times.size()) < charges; ++i) {
            Frames(1);
            const int now = crowd->UnitCount();
            EXPECT_GE(last - now, 0);
            EXPECT_LE(last - now, 1) << "at most one charge per frame";
            if (now < last) times.push_back(engine::Time::UnscaledNow() - contact);
            last = now;
        }
        return times;
    }

    engine::SceneObject* camera = nullptr;
    TileHolderFinish* tile = nullptr;
    Giant* giant = nullptr;
    engine::Collider* volume = nullptr;
    UserCrowdController* player = nullptr;
    Crowd* crowd = nullptr;
    // Unscaled time at which the fight was first seen; ChargeTimes measures from it.
    double contact = 0;
};

// The number of charges is capped by the hit points and not by the crowd: 30 against 12 sends 12
// and keeps 18.
TEST_F(StateCrowdFightGiantTest, ThirtyAgainstTwelveSpendTwelveAndRunOnWithEighteen) {
    Stage(30, 12);
    Engage();
    EXPECT_TRUE(giant->anim->GetBool(Giant::IsBlocking)) << "the shield goes up at contact";
    const std::vector<double> times = ChargeTimes(12);
    ASSERT_EQ(times.size(), 12u);
    // The first charge waits one second after contact. The upper bound allows four and a half
    // frames of 1/60 s, 0.075 s, for contact and charge being seen at frame ends.
    EXPECT_GE(times[0], 1.0);
    EXPECT_LT(times[0], 1.0 + 4.5 / 60.0);
    for (std::size_t i = 1; i < times.size(); ++i) {
        // Charges are 0.05 s apart, three frames at 60 a second. Frames can delay one a little, up
        // to 0.075 s, but never bring it forward.
        EXPECT_GE(times[i] - times[i - 1], 0.05 - 1e-3);
        EXPECT_LE(times[i] - times[i - 1], 4.5 / 60.0);
    }
    Seconds(1);
    EXPECT_EQ(crowd->UnitCount(), 18) << "charges stop at the giant's hit points";
    EXPECT_TRUE(giant->IsDead());
    EXPECT_EQ(giant->CurrentHp(), 0);

    const int waited = FramesUntil([this] { return Running(); }, 200);
    ASSERT_TRUE(Running()) << waited;
    EXPECT_EQ(crowd->UnitCount(), 18);
    // Without the repositioning the list would still hold the thirty points of the full crowd.
    EXPECT_EQ(crowd->Points().size(), 18u) << "ranks closed before running on";
}

TEST_F(StateCrowdFightGiantTest, TheGiantDiesWithItsShieldBrokenAShakeAndOnePulse) {
    Stage(8, 3);
    Engage();
    bool sawDeath = false;
    // Stepping one frame at a time stops the test in the frame of the death, before the giant has
    // shrunk and while its effects are fresh.
    for (int i = 0; i < 300 && !sawDeath; ++i) {
        Frames(1);
        sawDeath = giant->IsDead();
    }
    ASSERT_TRUE(sawDeath);
    EXPECT_EQ(giant->CurrentHp(), 0);
    EXPECT_FALSE(giant->shield->Owner().ActiveSelf());
    ASSERT_NE(giant->shield->Broken(), nullptr);
    ASSERT_NE(giant->ShatteredObject(), nullptr);
    EXPECT_EQ(giant->ShatteredObject()->GetTransform().Position(), giant->GetTransform().Position());
    EXPECT_EQ(Pulses(engine::HapticType::MediumImpact), 1);
    EXPECT_FLOAT_EQ(ScreenShakeManager::LastPower(), 1.0f) << "a strong shake";
    EXPECT_EQ(giant->unitDeathFx->GetTransform().Parent(), nullptr) << "the burst is detached from the giant";
    EXPECT_EQ(giant->unitDeathFx->StartColor(), giant->colorSettings->color);
    // Eight frames are about 0.13 s, by which time the giant has shrunk away.
    Frames(8);
    EXPECT_NEAR(giant->GetTransform().LocalScale().x, 0.0f, 1e-5f);

    // A hit still in flight after the death changes nothing more.
    giant->DealDamage(1);
    EXPECT_EQ(giant->CurrentHp(), 0);
    EXPECT_EQ(Pulses(engine::HapticType::MediumImpact), 1);

    // Resetting the tile must also clear the debris that the death left behind, both the giant's
    // and the shield's.
    tile->ResetData();
    Frames(1);
    EXPECT_EQ(giant->ShatteredObject(), nullptr);
    EXPECT_EQ(giant->shield->Broken(), nullptr);
}

// The crowd is empty as soon as its last unit sets off, so the state ends there, while that unit
// still has to arrive. The giant therefore dies after the fight is over, and must do so without
// the state to help it.
TEST_F(StateCrowdFightGiantTest, TwelveAgainstTwelveIsLostAtTheLastChargeAndTheGiantStillDies) {
    Stage(12, 12);
    Engage();
    const std::vector<double> times = ChargeTimes(12);
    ASSERT_EQ(times.size(), 12u);
    EXPECT_EQ(crowd->UnitCount(), 0);
    EXPECT_TRUE(Idle()) << "left in the frame of the last charge";
    EXPECT_FALSE(giant->IsDead());
    const double emptied = engine::Time::UnscaledNow();
    FramesUntil([this] { return giant->IsDead(); }, 60);
    ASSERT_TRUE(giant->IsDead());
    // The last unit's run takes 0.4 s; the tolerance is two and a half frames.
    EXPECT_NEAR(engine::Time::UnscaledNow() - emptied, 0.4, 2.5 / 60.0);
    Seconds(3);
    EXPECT_TRUE(Idle()) << "an empty crowd does not run on";
}

TEST_F(StateCrowdFightGiantTest, FiveAgainstTwelveLeavesTheGiantSevenAndItsShield) {
    Stage(5, 12);
    Engage();
    const std::vector<double> times = ChargeTimes(5);
    ASSERT_EQ(times.size(), 5u);
    EXPECT_TRUE(Idle());
    // Gives the last unit time to arrive, so that all five hits are in: 12 - 5 = 7.
    Seconds(1);
    EXPECT_EQ(giant->CurrentHp(), 7);
    EXPECT_FALSE(giant->IsDead());
    EXPECT_TRUE(giant->shield->Owner().ActiveSelf());
    EXPECT_EQ(giant->shield->Broken(), nullptr);
    EXPECT_EQ(Pulses(engine::HapticType::MediumImpact), 0);
}

TEST_F(StateCrowdFightGiantTest, TheImpactFlashesAboveAndAheadOfEachArrivingUnit) {
    // One unit more than hit points, so five hits are enough to kill and the crowd does not run
    // out.
    Stage(6, 5);
    Engage();
    const glm::vec3 g = giant->GetTransform().Position();
    int hits = 0;
    int hp = giant->CurrentHp();
    for (int i = 0; i < 300 && hits < 5; ++i) {
        Frames(1);
        // A hit is noticed by the change in hit points, and the flash is examined in that same
        // frame, before the next arrival moves it elsewhere.
        if (giant->CurrentHp() == hp) continue;
        hp = giant->CurrentHp();
        ++hits;
        // The unit stopped 3 short of the giant facing it; the flash is 0.5 ahead of it.
        engine::Transform& fx = giant->ImpactFX()->GetTransform();
        const glm::vec3 offset = fx.Position() - g;
        // Measured on the ground: 3 minus 0.5 leaves 2.5 between flash and giant. The height is
        // checked apart from this, anywhere from 1 to 2.
        EXPECT_NEAR(std::hypot(offset.x, offset.z), 2.5f, 1e-3f);
        EXPECT_GE(offset.y, 1.0f - 1e-4f);
        EXPECT_LE(offset.y, 2.0f + 1e-4f);
        // Points from the giant out to the flash, so its negative is the way the unit was running.
        const glm::vec3 flat = glm::normalize(glm::vec3(offset.x, 0, offset.z));
        EXPECT_NEAR(glm::dot(fx.Forward(), -flat), 1.0f, 1e-3f) << "turned along the unit's approach";
        EXPECT_FALSE(giant->ImpactFX()->Particles().empty());
    }
    EXPECT_EQ(hits, 5);
}

TEST_F(StateCrowdFightGiantTest, ThePowerDisplayCountsTheHitPointsDownAndHidesAtZero) {
    Stage(4, 3);
    // The display sits somewhere below the giant and is found by type; it already shows the full
    // hit points before contact.
    auto* display = giant->Owner().GetComponentInChildren<Kestrun::Scripts::UI::UICrowdCountDisplay>();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->text->text, "3");
    EXPECT_FLOAT_EQ(display->GetTransform().LocalScale().x, 1.0f);
    Engage();
    FramesUntil([this] { return giant->CurrentHp() == 2; }, 200);
    EXPECT_EQ(display->text->text, "2");
    FramesUntil([this] { return giant->IsDead(); }, 200);
    EXPECT_EQ(display->text->text, "0");
    EXPECT_FLOAT_EQ(display->GetTransform().LocalScale().x, 0.0f);
}

TEST_F(StateCrowdFightGiantTest, ARestartInsideTheResumeWindowAfterTheDeathKeepsTheCrowdStanding) {
    // Six against two leaves four units, so a run is due once the giant is dead. That is the case
    // where a restart has something to call off.
    Stage(6, 2);
    Engage();
    FramesUntil([this] { return giant->IsDead() && Idle(); }, 300);
    ASSERT_TRUE(Idle());
    Seconds(0.5);
    // The crowd is idle already; entering the state anew is what a restart does, and it must
    // cancel the pending run. Emptying and refilling the crowd afterwards must not revive it.
    player->SetState<StateCrowdIdle>();
    crowd->RemoveAllUnits();
    crowd->AddUnits(1);
    Seconds(1.5);
    EXPECT_TRUE(Idle());
}

} // namespace
