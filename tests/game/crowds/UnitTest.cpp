// One frame of a unit's walk toward its point: the approach, the turn above a tenth of a unit,
// and the speed its animation is given; many units moved at once move as each alone would, and
// a unit standing still is left as it stands only while nothing about it changed.
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/CrowdSettings.h"
#include "game/crowds/Unit.h"
#include "game/flow/GameData.h"
#include "game/flow/GameSettings.h"
#include "support/CrowdScene.h"

namespace {
using namespace Kestrun::Scripts::Systems::Crowds;

class UnitTest : public testsupport::CrowdFixture {
protected:
    void SetUp() override {
        CrowdFixture::SetUp();
        crowd = MakeCrowd("Crowd", {0, 0, 0});
        crowd->AddUnits(1);
        std::vector<Unit*> units;
        crowd->PointIndexByUnit().Units(units);
        unit = units.at(0);
        unit->GetTransform().SetPosition({0, 0, 0});
        unit->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
    }
    static const CrowdSettings& Settings() {
        return Kestrun::Scripts::Systems::Gameplay::GameData::GameSettings().CrowdSettings();
    }
    /// The fraction of its remaining way a unit closes in one frame.
    float Step() const { return std::clamp(Settings().Speed() * dt, 0.0f, 1.0f); }
    /// A target straight to the right, chosen so that this frame's displacement is `moved`.
    glm::vec3 TargetFor(float moved) const { return {moved / Step(), 0, 0}; }

    const float dt = 1.0f / 60.0f;
    float frame = dt;
    Crowd* crowd = nullptr;
    Unit* unit = nullptr;
};

TEST_F(UnitTest, TurnsOnlyWhenItMovesMoreThanATenthThisFrame) {
    struct Case {
        float moved;
        bool turns;
    } cases[] = {{0.0f, false}, {0.05f, false}, {0.099f, false}, {0.101f, true}, {0.5f, true}};
    for (const auto& c : cases) {
        unit->GetTransform().SetPosition({0, 0, 0});
        unit->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
        const glm::vec3 next = unit->Move(TargetFor(c.moved), dt);
        EXPECT_NEAR(next.x, c.moved, 1e-4f);
        EXPECT_NEAR(glm::length(unit->Velocity()), c.moved, 1e-4f);
        const glm::vec3 f = unit->GetTransform().Forward();
        if (!c.turns) {
            EXPECT_NEAR(f.x, 0.0f, 1e-6f) << c.moved << " keeps its heading";
            continue;
        }
        // The forward axis moves the fraction turnSpeed × dt of the way to the direction of travel.
        const float k = std::clamp(Settings().TurnSpeed() * dt, 0.0f, 1.0f);
        const glm::vec3 expected = glm::normalize(glm::vec3(0, 0, 1) * (1 - k) + glm::vec3(1, 0, 0) * k);
        EXPECT_NEAR(f.x, expected.x, 1e-4f) << c.moved;
        EXPECT_NEAR(f.z, expected.z, 1e-4f) << c.moved;
    }
}

TEST_F(UnitTest, AnimationSpeedIsTheDisplacementOverTheMaximum) {
    for (float moved : {0.03f, 0.3f, 0.6f}) {
        unit->GetTransform().SetPosition({0, 0, 0});
        unit->Move(TargetFor(moved), dt);
        EXPECT_NEAR(unit->unitAnimator->GetFloat(Unit::Speed), moved / unit->animationMaxSpeed, 1e-3f) << moved;
    }
    unit->ToggleFightAnimation(true); // attack mode plays the legs ten times as fast
    unit->GetTransform().SetPosition({0, 0, 0});
    unit->Move(TargetFor(0.3f), dt);
    EXPECT_NEAR(unit->unitAnimator->GetFloat(Unit::Speed), 0.3f / (unit->animationMaxSpeed * 0.1f), 1e-2f);
}

/// Where a unit stands and faces, and what it tells its animator: bit for bit.
struct UnitState {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 velocity;
    float speed;

    static UnitState Of(const Unit& u) {
        const engine::Transform& t = u.GetTransform();
        return {t.Position(), t.Rotation(), u.Velocity(), u.unitAnimator->GetFloat(Unit::Speed)};
    }
    bool operator==(const UnitState& o) const {
        return std::memcmp(&position, &o.position, sizeof position) == 0 &&
               std::memcmp(&rotation, &o.rotation, sizeof rotation) == 0 &&
               std::memcmp(&velocity, &o.velocity, sizeof velocity) == 0 &&
               std::memcmp(&speed, &o.speed, sizeof speed) == 0;
    }
};

class UnitGroupTest : public UnitTest {
protected:
    struct Case {
        glm::vec3 position;
        float heading; // radians about +Y
        glm::vec3 target;
        bool attacking;
    };
    // Every branch of a frame: no move, below and above the turning threshold, turning from
    // backwards and to a backward direction, a target above the ground (a turn off the ground
    // plane), attack mode; nine units, so a group of four, another, and one on its own.
    const std::vector<Case> cases = {
        {{0, 0, 0}, 0.0f, {0, 0, 0}, false},          {{1, 0, 2}, 0.3f, {1.2f, 0, 2.1f}, false},
        {{-3, 0, 5}, 3.1f, {4, 0, -7}, false},        {{2, 0, -1}, -1.2f, {-6, 0, -9}, true},
        {{0.5f, 0, 0.5f}, 1.0f, {9, 0, 0.5f}, false}, {{7, 0, 7}, 2.5f, {7, 0, 20}, false},
        {{-1, 0, -1}, -2.9f, {-1, 3, -12}, false},    {{4, 0, 1}, 0.0f, {4.0001f, 0, 1}, true},
        {{3, 0, 3}, 1.7f, {-5, 0, 4}, false},
    };

    void SetUp() override {
        UnitTest::SetUp();
        crowd->AddUnits(static_cast<int>(cases.size()) - 1);
        crowd->PointIndexByUnit().Units(units);
        ASSERT_EQ(units.size(), cases.size());
    }
    void Place() {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            engine::Transform& t = units[i]->GetTransform();
            t.SetPosition(cases[i].position);
            t.SetRotation(glm::angleAxis(cases[i].heading, glm::vec3(0, 1, 0)));
            units[i]->ToggleFightAnimation(cases[i].attacking);
        }
    }

    std::vector<Unit*> units;
};

TEST_F(UnitGroupTest, MovingAGroupAtOnceGivesEveryUnitTheBitsOfMovingItAlone) {
    std::vector<glm::vec3> targets;
    for (const auto& c : cases) targets.push_back(c.target);
    Place();
    std::vector<UnitState> alone;
    std::vector<glm::vec3> aloneNext;
    for (std::size_t i = 0; i < units.size(); ++i) {
        aloneNext.push_back(units[i]->Move(targets[i], dt));
        alone.push_back(UnitState::Of(*units[i]));
    }
    Place();
    std::vector<glm::vec3> next(units.size());
    // Empty slots in between, as a crowd that lost units has them.
    std::vector<UnitMap::Entry> entries;
    for (std::size_t i = 0; i < units.size(); ++i) {
        entries.push_back({units[i], &units[i]->GetTransform(), static_cast<int>(i)});
        if (i % 3 == 1) entries.push_back({});
    }
    glm::vec3 sum(0.0f);
    Unit::MoveAll(entries, targets.data(), dt, sum, next.data());
    glm::vec3 aloneSum(0.0f);
    for (std::size_t i = 0; i < units.size(); ++i) {
        EXPECT_TRUE(UnitState::Of(*units[i]) == alone[i]) << "unit " << i;
        EXPECT_EQ(std::memcmp(&next[i], &aloneNext[i], sizeof next[i]), 0) << "unit " << i;
        aloneSum += aloneNext[i];
    }
    EXPECT_EQ(std::memcmp(&sum, &aloneSum, sizeof sum), 0) << "the positions summed in order";
}

TEST_F(UnitTest, AStillUnitStaysPutUntilSomethingAboutItChanges) {
    // A unit that has closed in on its point until a frame no longer moves it.
    const glm::vec3 target(0.3f, 0, 0.2f);
    for (int i = 0; i < 2000; ++i) unit->Move(target, dt);
    const UnitState settled = UnitState::Of(*unit);
    unit->Move(target, dt);
    ASSERT_TRUE(UnitState::Of(*unit) == settled) << "settles for good";
    EXPECT_EQ(settled.speed, 0.0f);

    // Each change below must be answered as a unit that never stood still would answer it.
    struct Change {
        const char* what;
        std::function<void()> apply;
        glm::vec3 target;
    } changes[] = {
        {"moved from outside",
         [&] {
             unit->GetTransform().SetPosition({1, 0, 1});
         },
         target},
        {"animation speed set from outside", [&] { unit->AnimateMovement(1); }, target},
        {"a new target", [] {}, target + glm::vec3(0, 0, 2)},
        {"a frame long enough to reach the point", [&] { frame = 1.0f; }, target},
    };
    for (auto& c : changes) {
        for (int i = 0; i < 2000; ++i) unit->Move(target, dt); // still again
        frame = dt;
        c.apply();
        // What the frame must give: the same frame worked out on a unit freshly put in this state.
        const UnitState before = UnitState::Of(*unit);
        Unit* fresh = nullptr;
        {
            std::vector<Unit*> all;
            Crowd* other = MakeCrowd("Other", {0, 0, 0});
            other->AddUnits(1);
            other->PointIndexByUnit().Units(all);
            fresh = all.at(0);
        }
        fresh->GetTransform().SetPosition(before.position);
        fresh->GetTransform().SetRotation(before.rotation);
        fresh->AnimateMovement(before.speed);
        fresh->Move(c.target, frame);
        unit->Move(c.target, frame);
        EXPECT_TRUE(UnitState::Of(*unit) == UnitState::Of(*fresh)) << c.what;
    }
}

} // namespace
