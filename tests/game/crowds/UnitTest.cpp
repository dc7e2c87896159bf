// One frame of a unit's walk toward its point: the approach, the turn above a tenth of a unit,
// and the speed its animation is given.
#include <cmath>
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

} // namespace
