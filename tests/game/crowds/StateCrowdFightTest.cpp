/*
 * Plays fights between the player's crowd and an enemy crowd. While the fight state is active,
 * each frame pairs off the front unit of either side; the pair leaves the counts at once and dies
 * 0.4 s later, with a burst in each crowd's colour and a vibration. The state ends when a side is
 * empty: a winner stands idle for 1.5 s, closes its ranks and runs on, a loser stays idle. Later
 * tests interrupt that pause, or the last fighters' run, with a restart, a second fight or the
 * enemy's removal.
 */
#include <algorithm>
#include <map>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/anim/ParticleEffect.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "framework/core/PoolingManager.h"
#include "framework/services/VibrationManager.h"
#include "game/crowds/CrowdMovement.h"
#include "game/crowds/StateCrowdFight.h"
#include "game/crowds/StateCrowdIdle.h"
#include "game/crowds/StateCrowdRunning.h"
#include "game/crowds/Unit.h"
#include "support/CrowdScene.h"

namespace {
using namespace Kestrun::Scripts::Systems::Crowds;
using Corvel::Scripts::Systems::VibrationSystem::VibrationManager;

/// The player's crowd at the origin and an enemy crowd just ahead, both settled in formation
/// before the enemy's volume is switched on and the fight starts.
class StateCrowdFightTest : public testsupport::CrowdFixture {
protected:
    // The enemy stands 1.8 ahead, close enough for the volumes to touch, so its volume has to be
    // off before the first frame runs. The three seconds let both formations settle, which the
    // tests on unit positions rely on.
    void Stage(int mine, int theirs) {
        player = MakePlayer({0, 0, 0});
        mine_ = player->GetCrowd();
        mine_->AddUnits(mine);
        enemy = MakeCrowd("Enemy", {0, 0, 1.8f});
        enemy->AddUnits(theirs);
        enemy->unitsVolume->SetEnabled(false);
        Seconds(3);
    }
    /// Switches the enemy's volume on and runs to the end of the frame the fight starts in.
    void Engage() {
        enemy->unitsVolume->SetEnabled(true);
        // Touching is found by the physics step, which need not fall in the next frame, hence up
        // to four.
        FramesUntil([this] { return InFight(); }, 4);
        ASSERT_TRUE(InFight());
    }
    bool InFight() const { return dynamic_cast<StateCrowdFight*>(player->CurrentState().get()) != nullptr; }
    bool Idle() const { return dynamic_cast<StateCrowdIdle*>(player->CurrentState().get()) != nullptr; }
    bool Running() const { return dynamic_cast<StateCrowdRunning*>(player->CurrentState().get()) != nullptr; }
    // In the unit map's order; units that have left for a clash are no longer included.
    std::vector<Unit*> Units(const Crowd* crowd) const {
        std::vector<Unit*> out;
        crowd->PointIndexByUnit().Units(out);
        return out;
    }
    // One burst is 14 particles, so 28 of them count as 2; a part of a burst is rounded down.
    static std::size_t Bursts(const Crowd* crowd) { return crowd->UnitDeathFx()->Particles().size() / 14; }

    UserCrowdController* player = nullptr;
    Crowd* mine_ = nullptr;
    Crowd* enemy = nullptr;
};

// Ten against four takes four frames of clashes and leaves six. The first frame of the fight has
// none, so the counts are still whole when Engage returns.
TEST_F(StateCrowdFightTest, TenAgainstFourClashesOncePerFrameThenResumesInTheFormationOfSix) {
    Stage(10, 4);
    Engage();
    EXPECT_EQ(mine_->UnitCount(), 10) << "no clash in the fight's first frame";
    EXPECT_EQ(enemy->UnitCount(), 4);
    // Both crowds stand: velocity mode off.
    EXPECT_FALSE(player->Owner().GetComponent<CrowdMovement>()->IsVelocityMode());
    EXPECT_FALSE(enemy->Owner().GetComponent<CrowdMovement>()->IsVelocityMode());

    for (int clash = 1; clash <= 4; ++clash) {
        Frames(1);
        EXPECT_EQ(mine_->UnitCount(), 10 - clash);
        EXPECT_EQ(enemy->UnitCount(), 4 - clash);
    }
    EXPECT_TRUE(Idle());
    const double won = engine::Time::UnscaledNow();
    EXPECT_TRUE(player->Owner().GetComponent<CrowdMovement>()->IsVelocityMode());
    EXPECT_EQ(mine_->Points().size(), 10u) << "the gaps stay open until the run resumes";

    const int waited = FramesUntil([this] { return Running(); }, 200);
    ASSERT_TRUE(Running());
    const double resumed = engine::Time::UnscaledNow() - won;
    // The pause is 1.5 s from the win. The upper bound allows two and a half frames for the win
    // and the resume both being seen at frame ends.
    EXPECT_GE(resumed, 1.5 - 1e-6);
    EXPECT_LT(resumed, 1.5 + 2.5 / 60.0) << waited << " frames";
    EXPECT_EQ(mine_->UnitCount(), 6);
    ASSERT_EQ(mine_->Points().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const glm::vec3 expected = Crowd::FormationPoint(i, 6, 0.5f);
        EXPECT_NEAR(glm::length(mine_->Points()[static_cast<std::size_t>(i)] - expected), 0.0f, 1e-5f);
    }
    int next = 0;
    // After closing ranks the indices run 0 to 5 in enumeration order, without the gaps the fallen
    // left.
    mine_->PointIndexByUnit().ForEach([&](const UnitMap::Entry& e) { EXPECT_EQ(e.index, next++); });
}

TEST_F(StateCrowdFightTest, EachClashTakesTheFrontUnitsTowardEachOther) {
    Stage(8, 3);
    Engage();
    for (int clash = 0; clash < 3; ++clash) {
        // Positions before the clash; settled crowds stand still, so these are what it scores.
        std::map<Unit*, glm::vec3> mineAt, theirsAt;
        for (Unit* u : Units(mine_)) mineAt[u] = u->GetTransform().Position();
        for (Unit* u : Units(enemy)) theirsAt[u] = u->GetTransform().Position();
        // The centres are read before the frame as well, since losing a unit shifts the mean.
        const glm::vec3 mineCenter = mine_->CrowdCenter();
        const glm::vec3 theirCenter = enemy->CrowdCenter();
        Frames(1);
        // Finds the unit that vanished from the crowd during the frame and checks that no other
        // had a lower score. The score is the distance left to the other crowd's centre along the
        // line towards it: with the centre at z = 1.8, a unit at 0.5 scores 1.3 and one at -0.2
        // scores 2, so the first must go.
        auto check = [](const std::map<Unit*, glm::vec3>& before, const Crowd* crowd, glm::vec3 from,
                        glm::vec3 toward) {
            const glm::vec3 u = glm::normalize(toward - from);
            Unit* gone = nullptr;
            float best = 1e9f;
            for (auto& [unit, p] : before) {
                if (!crowd->PointIndexByUnit().Contains(unit)) gone = unit;
                best = std::min(best, glm::dot(toward - p, u));
            }
            ASSERT_NE(gone, nullptr);
            // Scores are compared, not units, so either of two units level with each other may
            // leave.
            EXPECT_NEAR(glm::dot(toward - before.at(gone), u), best, 1e-3f) << "the front-most unit leaves";
        };
        // The line starts at the crowd's own position but ends at the other crowd's centre; using
        // the same kind of point for both would give a slightly different direction.
        check(mineAt, mine_, mine_->GetTransform().Position(), theirCenter);
        check(theirsAt, enemy, enemy->GetTransform().Position(), mineCenter);
    }
}

TEST_F(StateCrowdFightTest, BothCrowdsTurnToFaceEachOther) {
    Stage(40, 40);
    Engage();
    // About 19 frames, so around 20 of the 40 are left on each side to be looked at.
    Seconds(0.32); // the turn takes 0.3 s; a clash a frame leaves plenty standing
    const glm::vec3 towardEnemy = glm::normalize(enemy->GetTransform().Position() - mine_->GetTransform().Position());
    ASSERT_GT(enemy->UnitCount(), 10);
    // A dot product of 0.95 allows a unit to be about 18 degrees off.
    for (Unit* u : Units(mine_)) EXPECT_GT(glm::dot(u->GetTransform().Forward(), towardEnemy), 0.95f);
    for (Unit* u : Units(enemy)) EXPECT_GT(glm::dot(u->GetTransform().Forward(), -towardEnemy), 0.95f);
}

TEST_F(StateCrowdFightTest, EachClashEndsInTwoDeathEffectsAndAVibrationAfterFourTenths) {
    Stage(6, 2);
    Engage();
    Frames(1); // first clash
    // Taken at the end of the clash's frame; at that moment the pair has only set off, so nothing
    // vibrates yet.
    const double firstClash = engine::Time::UnscaledNow();
    EXPECT_TRUE(VibrationManager::ContinuousVibrations().empty());
    Frames(1); // second clash, the last
    FramesUntil([this] { return Bursts(mine_) > 0; }, 60);
    const double landed = engine::Time::UnscaledNow() - firstClash;
    EXPECT_GE(landed, 0.4 - 1e-6);
    EXPECT_LT(landed, 0.4 + 1.5 / 60.0);
    // The second pair set off one frame after the first, so just one burst can be there now, and
    // the next frame brings the other.
    EXPECT_EQ(Bursts(mine_), 1u) << "one burst per crowd and clash";
    EXPECT_EQ(Bursts(enemy), 1u);
    // The vibration is filed under the key 100, and the map holds one entry for a key however many
    // clashes land.
    ASSERT_EQ(VibrationManager::ContinuousVibrations().count(100), 1u) << "the clash's landing vibrates";
    EXPECT_EQ(VibrationManager::ContinuousVibrations().at(100).Type(), engine::HapticType::LightImpact);
    Frames(1);
    EXPECT_EQ(Bursts(mine_), 2u);
    EXPECT_EQ(Bursts(enemy), 2u);
    for (const engine::Particle& p : mine_->UnitDeathFx()->Particles()) EXPECT_EQ(p.color, mine_->colorSettings->color);
    for (const engine::Particle& p : enemy->UnitDeathFx()->Particles()) EXPECT_EQ(p.color, enemy->colorSettings->color);
    // Lets both pairs finish before the units are counted: 6 - 2 = 4 and 2 - 2 = 0.
    Seconds(0.5);
    EXPECT_GE(Pulses(engine::HapticType::LightImpact), 1);
    // Every fighter went back to its pool.
    EXPECT_EQ(Units(mine_).size(), 4u);
    EXPECT_EQ(Units(enemy).size(), 0u);
}

// A draw counts as a loss for the player: four against four empties both crowds, and having beaten
// the enemy does not start the run.
TEST_F(StateCrowdFightTest, ALostFightLeavesTheEnemyStandingAndNeverResumes) {
    struct Case {
        int mine, theirs, enemyLeft;
    } cases[] = {{3, 5, 2}, {4, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mine) + " against " + std::to_string(c.theirs));
        Stage(c.mine, c.theirs);
        Engage();
        // One clash a frame, so the player's crowd is used up after as many frames as it had
        // units.
        Frames(c.mine);
        EXPECT_EQ(mine_->UnitCount(), 0);
        EXPECT_EQ(enemy->UnitCount(), c.enemyLeft);
        EXPECT_TRUE(Idle());
        auto* enemyMovement = enemy->Owner().GetComponent<CrowdMovement>();
        // The enemy gets its velocity mode back, so it is the zero command that keeps it in place
        // and not a switched-off body.
        EXPECT_TRUE(enemyMovement->IsVelocityMode());
        EXPECT_EQ(enemyMovement->WantedVelocity(), glm::vec3(0.0f));
        const glm::vec3 enemyAt = enemy->GetTransform().Position();
        // Twice the 1.5 s pause, so a resume wrongly set up would have shown itself.
        Seconds(3);
        EXPECT_TRUE(Idle()) << "a loss resumes nothing";
        EXPECT_EQ(enemy->GetTransform().Position(), enemyAt);
        // Both crowds go before the next case, as Stage builds new ones at the same places and
        // overwrites the pointers.
        engine::SceneObject::Destroy(&player->Owner());
        engine::SceneObject::Destroy(&enemy->Owner());
        Frames(1);
    }
}

// What the menu does on a restart: the crowd is sent idle again and rebuilt with one unit.
TEST_F(StateCrowdFightTest, ARestartInsideTheResumeWindowKeepsTheCrowdStanding) {
    Stage(10, 4);
    Engage();
    Frames(4);
    ASSERT_TRUE(Idle());
    Seconds(0.5);
    // Going idle a second time is what cancels the resume. It was due 1.5 s after the win, and
    // this test watches until 2 s after it.
    player->SetState<StateCrowdIdle>();
    mine_->RemoveAllUnits();
    mine_->AddUnits(1);
    Seconds(1.5);
    EXPECT_TRUE(Idle()) << "the old fight's resume must not set the new level running";
    EXPECT_EQ(mine_->UnitCount(), 1);
    EXPECT_EQ(player->GetTransform().Position().z, 0.0f);
}

TEST_F(StateCrowdFightTest, AnotherFightInsideTheWindowTakesOverTheResume) {
    Stage(12, 2);
    Engage();
    Frames(2);
    ASSERT_TRUE(Idle());
    // A second enemy, touched 0.5 s into the first one's pause.
    Seconds(0.5);
    // This enemy's volume is left on, so the fight starts by itself as soon as the two touch.
    Crowd* second = MakeCrowd("Second Enemy", {0, 0, 1.8f});
    second->AddUnits(3);
    FramesUntil([this] { return InFight(); }, 4);
    ASSERT_TRUE(InFight());
    Frames(3);
    ASSERT_TRUE(Idle());
    const double won = engine::Time::UnscaledNow();
    FramesUntil([this] { return Running(); }, 200);
    // The first fight's resume was due less than 1 s after this second win, 0.5 s of its pause and
    // a few frames having passed. Had it stayed pending, the crowd would run too early.
    EXPECT_GE(engine::Time::UnscaledNow() - won, 1.5 - 1e-6) << "only the second fight's resume counts";
}

} // namespace

namespace {
// The road is torn down under a fight when the player restarts: the enemy crowd goes while its
// last fighters are still running at the player's.
TEST_F(StateCrowdFightTest, FightersOfACrowdThatIsGoneStillGoBackToThePool) {
    Stage(10, 4);
    Engage();
    // One clash is enough: its pair needs 0.4 s to land and is still on the way when the enemy is
    // removed.
    Frames(1);
    // What the crowd tile does when it is removed.
    enemy->Cleanup();
    engine::SceneObject::Destroy(&enemy->Owner());
    Frames(1);
    // Well past the 0.4 s the fighters need.
    Seconds(1);
    int stray = 0;
    engine::Transform* holder = Corvel::Scripts::Systems::PoolingSystem::PoolingManager::PoolsParent()->Find("Unit");
    ASSERT_NE(holder, nullptr);
    // Looks through all units below the pool's holder. An active one is in order if it belongs to
    // the player's crowd; any other is a fighter that never went back.
    for (Unit* u : holder->Object().GetComponentsInChildren<Unit>(true))
        if (u->Owner().ActiveSelf() && !mine_->PointIndexByUnit().Contains(u)) ++stray;
    EXPECT_EQ(stray, 0) << "a fighter left standing on the road";
}
} // namespace
