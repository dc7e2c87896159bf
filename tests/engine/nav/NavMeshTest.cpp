/*
 * Tests finding the nearest walkable point on flat rectangles and walking an agent to such a
 * point. The fixture lays out two rectangles for each test: a ground in area 0 spanning -5 to 5 on
 * x and z, and a ledge in area 3 at height 1 spanning 18 to 22 on x. Sampling is checked on its
 * own with masks and reach, then through an agent, whose destination is itself a sampled point.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "support/EngineOnlyFixture.h"

namespace {
using namespace engine;

class NavMeshSampling : public testsupport::EngineOnlyFixture {
protected:
    void SetUp() override {
        EngineOnlyFixture::SetUp();
        ground = NavMesh::AddWalkableRectangle({0, 0, 0}, {10, 10});
        ledge = NavMesh::AddWalkableRectangle({20, 1, 0}, {-4, 4}, 3); // a negative edge counts by length
    }
    NavMesh::RegionId ground = 0;
    NavMesh::RegionId ledge = 0;
};

TEST_F(NavMeshSampling, NearestWalkablePointOnTheMaskedAreas) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Reach is a straight 3D distance and the limit itself counts: from (8, 0, 1) the ground's
    // edge at x = 5 is 3 away, found with 3 and missed with 2.9. The mask in the result holds just
    // the bit of the area that was hit, 1 << 3 for the ledge.
    struct Case {
        const char* what;
        glm::vec3 source;
        float maxDistance;
        int mask;
        bool found;
        glm::vec3 position;
        int areaMask;
    } cases[] = {
        {"above the ground", {2, 3, -1}, 5, NavMesh::AllAreas, true, {2, 0, -1}, 1},
        {"beside the ground", {8, 0, 1}, 5, NavMesh::AllAreas, true, {5, 0, 1}, 1},
        {"nearer the ledge", {16, 1, 0}, 5, NavMesh::AllAreas, true, {18, 1, 0}, 1 << 3},
        {"ledge area only", {6, 0, 0}, 50, 1 << 3, true, {18, 1, 0}, 1 << 3},
        {"out of reach", {8, 0, 1}, 2.9f, NavMesh::AllAreas, false, {}, 0},
        {"exactly in reach", {8, 0, 1}, 3, NavMesh::AllAreas, true, {5, 0, 1}, 1},
        {"no area in the mask", {0, 0, 0}, 50, 1 << 5, false, {}, 0},
        {"broken point", {nan, 0, 0}, 50, NavMesh::AllAreas, false, {}, 0},
        {"infinite point", {inf, 0, 0}, inf, NavMesh::AllAreas, false, {}, 0},
        {"negative reach", {0, 0, 0}, -1, NavMesh::AllAreas, false, {}, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshHit hit;
        // Old values are planted so the checks below show that a failed search overwrites them.
        hit.position = {7, 7, 7};
        hit.hit = true;
        ASSERT_EQ(NavMesh::SamplePosition(c.source, hit, c.maxDistance, c.mask), c.found);
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) {
            EXPECT_TRUE(std::isinf(hit.position.x)); // never a stale or made-up point
            continue;
        }
        EXPECT_EQ(hit.position, c.position);
        EXPECT_FLOAT_EQ(hit.distance, glm::distance(c.source, c.position));
        EXPECT_EQ(hit.mask, c.areaMask);
    }
}

TEST_F(NavMeshSampling, RemovedRectanglesAreNotWalkable) {
    NavMesh::RemoveWalkableRectangle(ground);
    NavMesh::RemoveWalkableRectangle(12345); // unknown: nothing happens
    EXPECT_EQ(NavMesh::RegionCount(), 1);
    NavMeshHit hit;
    // With the ground gone the ledge's edge is nearest, about 18.03 away and well within 100.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 100, NavMesh::AllAreas));
    EXPECT_EQ(hit.position, glm::vec3(18, 1, 0));
}

TEST_F(NavMeshSampling, AgentWalksStraightToTheSampledDestinationAndStops) {
    SceneObject* o = SceneObject::Create("Agent");
    o->GetTransform().SetPosition({-4, 0, 0});
    auto* agent = o->AddComponent<NavMeshAgent>();
    agent->speed = 2;
    agent->areaMask = 1; // the ground only

    // Off the ground: the destination is the nearest walkable point of its areas.
    ASSERT_TRUE(agent->SetDestination({9, 4, 0}));
    EXPECT_EQ(agent->Destination(), glm::vec3(5, 0, 0));
    EXPECT_FLOAT_EQ(agent->RemainingDistance(), 9);

    // At speed 2 these frames cover 2 units, from x = -4 to -2, as each lasts 1/60 s.
    Frames(60);
    EXPECT_NEAR(o->GetTransform().Position().x, -2, 1e-3f);
    // Stopping only pauses the walk: the path is kept and is taken up again when the flag is
    // cleared.
    agent->SetIsStopped(true);
    Frames(60);
    EXPECT_NEAR(o->GetTransform().Position().x, -2, 1e-3f);
    agent->SetIsStopped(false);
    // The remaining 7 units take 210 frames; the 30 to spare show that the agent stays put once it
    // is there.
    Frames(240);
    EXPECT_EQ(o->GetTransform().Position(), glm::vec3(5, 0, 0)); // arrives exactly, no overshoot
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(agent->RemainingDistance(), 0);

    // Nowhere walkable on its areas: the old destination stands.
    agent->areaMask = 1 << 7;
    // No rectangle belongs to area 7, so the search fails even from a point on the ground.
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
    EXPECT_EQ(agent->Destination(), glm::vec3(5, 0, 0));
}

} // namespace
