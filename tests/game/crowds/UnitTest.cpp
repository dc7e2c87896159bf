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
#include "engine/core/SceneObject.h"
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
        // Its world placement read before the frame (then the frame reads the position from it).
        bool placementRead = false;
        // Under a parent placed away from the origin and turned.
        bool underParent = false;
    };
    // Every branch of a frame: no move (it then stands still), below and above the turning
    // threshold, turning from backwards and to a backward direction, a target above the ground
    // (a turn off the ground plane), attack mode, a placement read before the frame, a unit under
    // a moved parent; twelve units, three fours when packed.
    const std::vector<Case> cases = {
        {{0, 0, 0}, 0.0f, {0, 0, 0}, false},
        {{1, 0, 2}, 0.3f, {1.2f, 0, 2.1f}, false},
        {{-3, 0, 5}, 3.1f, {4, 0, -7}, false},
        {{2, 0, -1}, -1.2f, {-6, 0, -9}, true},
        {{0.5f, 0, 0.5f}, 1.0f, {9, 0, 0.5f}, false},
        {{7, 0, 7}, 2.5f, {7, 0, 20}, false},
        {{-2, 0, 6}, 0.7f, {-2.5f, 0, 9}, false, true},
        {{4, 0, 1}, 0.0f, {4.0001f, 0, 1}, true},
        {{-1, 0, -1}, -2.9f, {-1, 3, -12}, false},
        {{5, 0, -4}, 1.3f, {1, 0, -2}, false, false, true},
        {{3, 0, 3}, 1.7f, {-5, 0, 4}, false},
        {{-6, 0, 2}, -0.4f, {-6.5f, 0, 1.8f}, false, true},
    };

    void SetUp() override {
        UnitTest::SetUp();
        crowd->AddUnits(static_cast<int>(cases.size()) - 1);
        crowd->PointIndexByUnit().Units(units);
        ASSERT_EQ(units.size(), cases.size());
        engine::SceneObject* holder = engine::SceneObject::Create("Holder");
        holder->GetTransform().SetPosition({1.5f, 0.25f, -2.0f});
        holder->GetTransform().SetRotation(glm::angleAxis(0.4f, glm::vec3(0, 1, 0)));
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (cases[i].underParent) units[i]->GetTransform().SetParent(&holder->GetTransform());
    }
    void Place() {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            engine::Transform& t = units[i]->GetTransform();
            t.SetPosition(cases[i].position);
            t.SetRotation(glm::angleAxis(cases[i].heading, glm::vec3(0, 1, 0)));
            units[i]->ToggleFightAnimation(cases[i].attacking);
        }
    }
    void ReadPlacements() {
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (cases[i].placementRead) (void)units[i]->GetTransform().LocalToWorld();
    }

    std::vector<Unit*> units;
};

TEST_F(UnitGroupTest, MovingAGroupAtOnceGivesEveryUnitTheBitsOfMovingItAlone) {
    // How the crowd's entries hold the units: with empty slots in between (as a crowd that lost
    // units has them), one after another, and one after another with their points out of order
    // (neighbours swapped: 1, 0, 3, 2, ...).
    struct Arrangement {
        const char* what;
        bool gaps;
        bool shuffled;
    } arrangements[] = {{"with gaps", true, false}, {"packed", false, false}, {"points out of order", false, true}};
    const std::size_t n = units.size();
    for (const auto& a : arrangements) {
        // Unit i walks to point index[i].
        std::vector<int> index(n);
        std::vector<glm::vec3> targets(n);
        for (std::size_t i = 0; i < n; ++i) {
            index[i] = static_cast<int>(a.shuffled ? i ^ 1 : i);
            targets[static_cast<std::size_t>(index[i])] = cases[i].target;
        }
        // Two frames, so the unit that stood still the first one is also left standing.
        constexpr int frames = 2;
        Place();
        std::vector<UnitState> alone;
        std::vector<glm::vec3> aloneNext;
        glm::vec3 aloneSum(0.0f);
        for (int f = 0; f < frames; ++f) {
            ReadPlacements();
            for (std::size_t i = 0; i < n; ++i) {
                const glm::vec3 p = units[i]->Move(cases[i].target, dt);
                if (f == frames - 1) {
                    aloneNext.push_back(p);
                    aloneSum += p;
                }
            }
        }
        for (std::size_t i = 0; i < n; ++i) alone.push_back(UnitState::Of(*units[i]));

        Place();
        std::vector<UnitMap::Entry> entries;
        for (std::size_t i = 0; i < n; ++i) {
            entries.push_back({units[i], &units[i]->GetTransform(), index[i]});
            if (a.gaps && i % 3 == 1) entries.push_back({});
        }
        std::vector<glm::vec3> next(n);
        glm::vec3 sum(0.0f);
        for (int f = 0; f < frames; ++f) {
            ReadPlacements();
            sum = glm::vec3(0.0f);
            Unit::MoveAll(entries, targets.data(), dt, sum, next.data());
        }
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_TRUE(UnitState::Of(*units[i]) == alone[i]) << a.what << ": unit " << i;
            EXPECT_EQ(std::memcmp(&next[i], &aloneNext[i], sizeof next[i]), 0) << a.what << ": unit " << i;
        }
        EXPECT_EQ(std::memcmp(&sum, &aloneSum, sizeof sum), 0) << a.what << ": the positions summed in order";
    }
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
