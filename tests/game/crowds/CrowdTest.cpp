/*
 * Checks a crowd's bookkeeping and the places its units take: joining and leaving, the spiral
 * formation, the choice of the closest unit, the noise sway, and the return of units to their
 * pool. A unit map ties units to formation indices, while the list of points is rebuilt at other
 * moments than the map, so several tests look at both after one operation. Joining changes both,
 * removal changes the map alone, and repositioning brings them back in line. Tests that depend on
 * where units stand first run a few seconds so the formation has settled.
 */
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/ParticleEffect.h"
#include "engine/anim/PerlinNoise.h"
#include "engine/physics/SphereCollider.h"
#include "framework/core/PoolingManager.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/CrowdSettings.h"
#include "game/crowds/Unit.h"
#include "game/flow/GameData.h"
#include "game/flow/GameSettings.h"
#include "support/CrowdScene.h"

namespace {
using namespace Kestrun::Scripts::Systems::Crowds;
using Corvel::Scripts::Systems::PoolingSystem::PoolingManager;

// The helpers read a crowd through its unit map, so their results come in the map's enumeration
// order, which the tests use to tell units apart.
class CrowdTest : public testsupport::CrowdFixture {
protected:
    /// Every (current, delta) the crowd raised from now on.
    std::vector<std::pair<int, int>>& Record(Crowd* crowd) {
        // The handler writes to the fixture's one shared list and stays on the crowd, so a test
        // that records several crowds has to clear the list between them.
        crowd->OnUnitCountChange.Add([this](int current, int delta) { events.emplace_back(current, delta); });
        return events;
    }
    // A position in this list is the place in enumeration order, not the formation index; the two
    // agree after joining or repositioning but can differ once a removed unit's slot has been
    // reused.
    std::vector<Unit*> Units(const Crowd* crowd) const {
        std::vector<Unit*> out;
        crowd->PointIndexByUnit().Units(out);
        return out;
    }
    // Gives -1 for a unit that is not in the crowd.
    int IndexOf(const Crowd* crowd, Unit* unit) const {
        int found = -1;
        crowd->PointIndexByUnit().ForEach([&](const UnitMap::Entry& e) {
            if (e.unit == unit) found = e.index;
        });
        return found;
    }
    // Follows the order of Units, so two results can be compared entry by entry as long as nobody
    // joined or left between them.
    std::vector<glm::vec3> Positions(const Crowd* crowd) const {
        std::vector<glm::vec3> out;
        for (Unit* u : Units(crowd)) out.push_back(u->GetTransform().Position());
        return out;
    }
    // The largest single displacement, not an average, so one unit out of place is enough to show.
    // Entries beyond the shorter list are ignored, and two empty lists give 0.
    static float MaxDistance(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
        float worst = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, glm::length(a[i] - b[i]));
        return worst;
    }
    // The pool is found by the unit template in the game settings. Tests compare the size before
    // and after, since earlier tests may have left units in it.
    int PoolSize() const {
        return PoolingManager::GetPoolSize<Unit>(
            Kestrun::Scripts::Systems::Gameplay::GameData::GameSettings().CrowdSettings().unitTemplate);
    }

    std::vector<std::pair<int, int>> events;
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(CrowdTest, FormationOfThreeIsTheSunflowerSpiral) {
    Crowd* crowd = MakeCrowd("Crowd", {0, 0, 0});
    crowd->AddUnits(3);
    ASSERT_EQ(crowd->Points().size(), 3u);
    ExpectNear(crowd->Points()[0], {-0.2925f, 0, -0.3193f});
    ExpectNear(crowd->Points()[1], {0.6100f, 0, 0.0535f});
    ExpectNear(crowd->Points()[2], {-0.5952f, 0, 0.4563f});
    EXPECT_NEAR(crowd->CrowdRadius(), 0.8660f, 1e-4f);
    EXPECT_NEAR(crowd->unitsVolume->Radius(), 1.3660f, 1e-4f);
    // Units are numbered in the order they joined.
    const std::vector<Unit*> units = Units(crowd);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(IndexOf(crowd, units[static_cast<std::size_t>(i)]), i);
}

TEST_F(CrowdTest, OneUnitStandsAtRadiusTimesRootHalfOnTheGoldenAngle) {
    Crowd* crowd = MakeCrowd("Crowd", {0, 0, 0});
    crowd->AddUnits(1);
    ASSERT_EQ(crowd->Points().size(), 1u);
    const float d = 0.5f * std::sqrt(0.5f);
    // Two pi times the golden ratio. Less one full turn it is 3.883 radians or 222.5 degrees, the
    // golden angle of 137.5 degrees measured the other way round. Sine goes to x and cosine to z,
    // so angle 0 points straight ahead.
    const float a = 10.166408f;
    ExpectNear(crowd->Points()[0], {std::sin(a) * d, 0, std::cos(a) * d});
    EXPECT_NEAR(glm::length(crowd->Points()[0]), d, 1e-5f);
}

// The reported change is what was really added: offering 30 to a crowd of 199 reports 1. A full
// crowd, or an offer of 0, still raises the event, with a change of 0.
TEST_F(CrowdTest, AddingIsClampedAtTheUnitLimitAndStillReported) {
    struct Case {
        int start, offered, expectedCount, expectedDelta;
    } cases[] = {{199, 30, 200, 1}, {200, 5, 200, 0}, {0, 0, 0, 0}, {10, 15, 25, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.offered));
        Crowd* crowd = MakeCrowd("Crowd", {0, 0, 0});
        if (c.start) crowd->AddUnits(c.start);
        // The previous case's handler also logged that crowd's removals into the shared list, so
        // it is emptied here. Recording starts after the first fill, which leaves one event to
        // expect.
        events.clear();
        Record(crowd);
        crowd->AddUnits(c.offered);
        EXPECT_EQ(crowd->UnitCount(), c.expectedCount);
        // Count, map and points are kept separately and must agree after every joining.
        EXPECT_EQ(crowd->PointIndexByUnit().Count(), static_cast<std::size_t>(c.expectedCount));
        EXPECT_EQ(crowd->Points().size(), static_cast<std::size_t>(c.expectedCount));
        // The last handler added is this test's own; earlier crowds' handlers are not on this crowd.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], std::make_pair(c.expectedCount, c.expectedDelta));
        crowd->RemoveAllUnits();
    }
}

TEST_F(CrowdTest, NewUnitsPopUpAtTheCentreAndAreActive) {
    Crowd* crowd = MakeCrowd("Crowd", {2, 0, 5});
    crowd->AddUnits(4);
    // No frame has run yet, so this is the state straight after joining: on the crowd's own
    // position and at scale 0, from which the units grow to full size within the half second
    // below.
    for (Unit* u : Units(crowd)) {
        EXPECT_TRUE(u->Owner().ActiveInHierarchy());
        ExpectNear(u->GetTransform().Position(), {2, 0, 5});
        EXPECT_NEAR(u->GetTransform().LocalScale().x, 0.0f, 1e-6f);
    }
    Seconds(0.5);
    for (Unit* u : Units(crowd)) EXPECT_NEAR(u->GetTransform().LocalScale().x, 1.0f, 1e-5f);
}

TEST_F(CrowdTest, RemoveAllUnitsCountsDownOneByOneAndPlaysNoDeathEffect) {
    Crowd* crowd = MakeCrowd("Crowd", {0, 0, 0});
    crowd->AddUnits(5);
    // Taken before the removal, because afterwards the map no longer leads to these units.
    const std::vector<Unit*> units = Units(crowd);
    // Read while the five are out of the pool, so their return must raise it by exactly five.
    const int pooledBefore = PoolSize();
    Record(crowd);
    crowd->RemoveAllUnits();
    // Each event carries the count after its own removal, so listeners see 4, 3, 2, 1, 0 and not
    // one jump of -5.
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{4, -1}, {3, -1}, {2, -1}, {1, -1}, {0, -1}}));
    EXPECT_EQ(crowd->UnitCount(), 0);
    EXPECT_EQ(crowd->PointIndexByUnit().Count(), 0u);
    ASSERT_NE(crowd->UnitDeathFx(), nullptr);
    EXPECT_TRUE(crowd->UnitDeathFx()->Particles().empty());
    EXPECT_EQ(PoolSize(), pooledBefore + 5);
    for (Unit* u : units) EXPECT_FALSE(u->Owner().ActiveSelf());
}

// Removal takes a unit out of the map but touches neither the points, nor the indices of the
// others, nor the volume. RepositionUnits then does all three at once, which lets a fight remove
// many units without the ranks shuffling each time.
TEST_F(CrowdTest, RemovingLeavesTheGapOpenUntilRepositioning) {
    Crowd* crowd = MakeCrowd("Crowd", {0, 0, 0});
    crowd->AddUnits(5);
    Seconds(4);
    const std::vector<Unit*> units = Units(crowd);
    const float volumeBefore = crowd->unitsVolume->Radius();

    Unit* removed = units[2];
    crowd->RemoveUnit(removed);
    EXPECT_EQ(crowd->UnitCount(), 4);
    EXPECT_EQ(crowd->Points().size(), 5u);
    EXPECT_EQ(crowd->unitsVolume->Radius(), volumeBefore);
    EXPECT_TRUE(removed->Owner().ActiveSelf()) << "a removed unit stays for its caller to animate";
    EXPECT_EQ(IndexOf(crowd, units[3]), 3);
    EXPECT_EQ(IndexOf(crowd, units[4]), 4);

    // Taken after the removal, so this list and the later ones hold the same four units in the
    // same order.
    const std::vector<glm::vec3> settled = Positions(crowd);
    Seconds(1);
    EXPECT_LT(MaxDistance(settled, Positions(crowd)), 1e-3f) << "the others keep their old points";

    crowd->RepositionUnits();
    ASSERT_EQ(crowd->Points().size(), 4u);
    for (int i = 0; i < 4; ++i)
        ExpectNear(crowd->Points()[static_cast<std::size_t>(i)], Crowd::FormationPoint(i, 4, 0.5f));
    const std::vector<Unit*> after = Units(crowd);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(IndexOf(crowd, after[static_cast<std::size_t>(i)]), i);
    // Four units give a radius of 0.5 times root 4 = 1, plus the 0.5 margin.
    EXPECT_NEAR(crowd->unitsVolume->Radius(), 1.5f, 1e-5f);
    Seconds(2);
    EXPECT_GT(MaxDistance(settled, Positions(crowd)), 0.05f) << "ranks close after repositioning";
}

// Nine units make a volume of 0.5 times 3 plus 0.5 = 2, which outlives them until the
// repositioning. With no units there is no mean to take, so the centre falls back to the crowd's
// own position, and the search for a closest unit gives null.
TEST_F(CrowdTest, AnEmptyCrowdIsCentredOnItselfAndRepositionsToTheBareVolume) {
    Crowd* crowd = MakeCrowd("Crowd", {3, 0, 7});
    crowd->AddUnits(9);
    crowd->RemoveAllUnits();
    Frames(1);
    ExpectNear(crowd->CrowdCenter(), {3, 0, 7});
    EXPECT_GT(crowd->unitsVolume->Radius(), 0.5f) << "removal leaves the volume";
    crowd->RepositionUnits();
    EXPECT_FLOAT_EQ(crowd->unitsVolume->Radius(), 0.5f);
    EXPECT_TRUE(crowd->Points().empty());
    EXPECT_EQ(crowd->GetClosestUnit({0, 0, 0}), nullptr);
}

TEST_F(CrowdTest, CentreIsTheMeanOfTheUnitPositions) {
    Crowd* crowd = MakeCrowd("Crowd", {0, 0, 10});
    crowd->AddUnits(6);
    Seconds(1);
    glm::vec3 sum(0.0f);
    for (const glm::vec3& p : Positions(crowd)) sum += p;
    // The centre is taken as the units move in the frame update; the tween pass leaves positions be.
    ExpectNear(crowd->CrowdCenter(), sum / 6.0f, 1e-4f);
}

// Scoring is along the line from the crowd toward the point: the front-most unit wins.
TEST_F(CrowdTest, ClosestUnitIsTheFrontMostTowardThePoint) {
    // A unit's score is its remaining distance to the point along the line from the crowd, and the
    // lowest wins. In the first case the scores are 9, 8 and 11. In the second they are 8, 7.5 and
    // 9, although the winner stands 5 to the side. A unit at z = 12 has passed the point at 10 and
    // scores -2. For a point on the crowd there is no direction, so all score 0 and the first is
    // taken.
    struct Case {
        const char* name;
        glm::vec3 point;
        std::vector<glm::vec3> positions;
        int expected;
    } cases[] = {
        {"front-most along z", {0, 0, 10}, {{0, 0, 1}, {0, 0, 2}, {0, 0, -1}}, 1},
        {"sideways distance does not count", {0, 0, 10}, {{0, 0, 2}, {5, 0, 2.5f}, {0, 0, 1}}, 1},
        {"past the plane scores negative and wins", {0, 0, 10}, {{0, 0, 9}, {0, 0, 12}, {0, 0, 11}}, 1},
        {"ties go to the first in enumeration order", {0, 0, 10}, {{-1, 0, 3}, {1, 0, 3}, {0, 0, 2}}, 0},
        {"a point on the crowd scores every unit 0", {0, 0, 0}, {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}}, 0},
        {"toward the side", {-10, 0, 0}, {{1, 0, 0}, {-2, 0, 0}, {0, 0, 5}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Crowd* crowd = MakeCrowd("Crowd", {0, 0, 0});
        crowd->AddUnits(3);
        const std::vector<Unit*> units = Units(crowd);
        // Placed by hand and queried without running a frame, otherwise the units would already be
        // walking back to their formation points.
        for (std::size_t i = 0; i < units.size(); ++i) units[i]->GetTransform().SetPosition(c.positions[i]);
        EXPECT_EQ(crowd->GetClosestUnit(c.point), units[static_cast<std::size_t>(c.expected)]);
        crowd->RemoveAllUnits();
    }
}

// The sway is read from noise at a unit's place in the world, not from the clock. A crowd that
// stands therefore gets the same offset again and again, and one that travels gets a changing one.
TEST_F(CrowdTest, AStandingCrowdHoldsStillAndAMovingOneSwaysSideways) {
    Crowd* crowd = MakeCrowd("Crowd", {0, 0, 0});
    crowd->AddUnits(20);
    Seconds(4);
    const std::vector<glm::vec3> settled = Positions(crowd);
    Seconds(3);
    EXPECT_LT(MaxDistance(settled, Positions(crowd)), 1e-4f);

    // Same crowd further down the road: the formation is the same, the sway is not.
    crowd->GetTransform().SetPosition({0, 0, 25});
    // Long enough for the units to walk the 25 units to their new places and come to rest there.
    Seconds(4);
    const std::vector<glm::vec3> moved = Positions(crowd);
    float largestShift = 0;
    // Both lists hold the same units in the same order, so the difference per entry is the move
    // plus the change in sway: exactly 25 along z, and whatever the noise gives along x.
    for (std::size_t i = 0; i < moved.size(); ++i) {
        EXPECT_NEAR(moved[i].z - settled[i].z, 25.0f, 1e-3f) << "the sway is sideways only";
        largestShift = std::max(largestShift, std::abs(moved[i].x - settled[i].x));
    }
    EXPECT_GT(largestShift, 0.01f);
}

// The sway is applied twice: a unit walks to its point swayed, swayed again at the swayed place.
TEST_F(CrowdTest, UnitsSettleOnTheirPointSwayedTwice) {
    Crowd* crowd = MakeCrowd("Crowd", {3, 0, 17});
    crowd->AddUnits(30);
    Seconds(6);
    const CrowdSettings& settings = Kestrun::Scripts::Systems::Gameplay::GameData::GameSettings().CrowdSettings();
    // The noise offset belongs to the crowd, so it must be read from this one for the expected
    // places to match.
    const glm::vec2 offset = crowd->NoiseOffset();
    // Noise of 0 to 1 is stretched to -1 to 1 and scaled by the radius: 0.5 gives no shift, 0.75
    // gives half the radius to the right. The input is the place itself, so applying it to an
    // already swayed place reads the noise somewhere else.
    auto sway = [&](const glm::vec3& p) {
        const float v = engine::PerlinNoise(offset.x + p.x * settings.NoiseScale(),
                                            p.z * settings.NoiseScale() + offset.y);
        return glm::vec3((2.0f * v - 1.0f) * settings.NoiseOffsetRadius(), 0, 0);
    };
    float largestSecondSway = 0;
    for (Unit* u : Units(crowd)) {
        // GetWorldPoint already includes the first sway; the lambda adds the second.
        const glm::vec3 once = crowd->GetWorldPoint(IndexOf(crowd, u));
        const glm::vec3 twice = once + sway(once);
        ExpectNear(u->GetTransform().Position(), twice, 2e-3f);
        largestSecondSway = std::max(largestSecondSway, std::abs(twice.x - once.x));
    }
    EXPECT_GT(largestSecondSway, 0.01f) << "the second sway must be visible for this to tell";
}

// A unit added after a removal takes the removed unit's place in the order (the freed slot is
// reused), so repositioning gives it the removed unit's point rather than the rim.
TEST_F(CrowdTest, ANewUnitTakesTheSlotOfTheLastRemovedOne) {
    // Two orders are at work here: the slot in the map, which decides enumeration, and the
    // formation index, which a joining unit takes from the count at that moment. With four units
    // left the new ones get indices 4 and 5, but they land in slots 1 and 4.
    Crowd* crowd = MakeCrowd("Crowd", {0, 0, 0});
    crowd->AddUnits(6);
    const std::vector<Unit*> before = Units(crowd);
    crowd->RemoveUnit(before[4]);
    crowd->RemoveUnit(before[1]);
    crowd->AddUnits(2);
    const std::vector<Unit*> after = Units(crowd);
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[3], before[3]);
    EXPECT_EQ(after[5], before[5]);
    // The first of the new ones fills the slot freed last (1), the second the one before it (4).
    EXPECT_EQ(IndexOf(crowd, after[1]), 4);
    EXPECT_EQ(IndexOf(crowd, after[4]), 5);
    crowd->RepositionUnits();
    // Repositioning numbers the units by slot, so enumeration order and index agree again.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(IndexOf(crowd, after[static_cast<std::size_t>(i)]), i);
}

TEST_F(CrowdTest, DestroyingWithEffectBurstsInTheCrowdColourAtTheUnit) {
    Crowd* crowd = MakeCrowd("Crowd", {0, 0, 0});
    crowd->AddUnits(2);
    Unit* unit = Units(crowd)[0];
    unit->GetTransform().SetPosition({4, 0, 6});
    // Leaving and dying are two steps: RemoveUnit takes the unit off the books and leaves it
    // active where it stands, DestroyUnit then plays the effect at that place and puts the unit
    // away. The flag asks for the effect.
    crowd->RemoveUnit(unit);
    crowd->DestroyUnit(unit, true);
    engine::ParticleEffect* fx = crowd->UnitDeathFx();
    ASSERT_NE(fx, nullptr);
    ExpectNear(fx->GetTransform().Position(), {4, 0, 6});
    ASSERT_FALSE(fx->Particles().empty());
    const engine::Color color = crowd->colorSettings->color;
    EXPECT_EQ(fx->StartColor(), color);
    EXPECT_FALSE(unit->Owner().ActiveSelf());
}

TEST_F(CrowdTest, CleanupReturnsTheUnitsAndRemovesTheDeathEffect) {
    Crowd* crowd = MakeCrowd("Crowd", {0, 0, 0});
    crowd->AddUnits(7);
    const int pooledBefore = PoolSize();
    // A Ref turns false once its object is gone, so it can be tested after the cleanup where a
    // plain pointer could not. It has to be taken beforehand, while the crowd still has its
    // effect.
    engine::Ref<engine::SceneObject> fx(&crowd->UnitDeathFx()->Owner());
    crowd->Cleanup();
    Frames(1);
    EXPECT_EQ(PoolSize(), pooledBefore + 7);
    EXPECT_FALSE(fx) << "the death effect goes with the crowd's cleanup";
}

} // namespace
