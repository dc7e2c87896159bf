/*
 * Checks that setting many facings through a batch leaves the same rotation bits as setting them
 * one object at a time. Each direction goes to a pair of fresh objects, one queued in the batch
 * and one turned directly, and the pairs are compared only after the batch is applied. The whole
 * run is made once with root objects and once under a turned parent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TurnBatch.h"
#include "support/EngineOnlyFixture.h"

namespace {
using engine::SceneObject;

class TurnBatchTest : public testsupport::EngineOnlyFixture {};

// Turns applied a group at a time end bit for bit where turning each object alone ends, for
// every kind of direction: ahead, behind, sideways, too short to turn, tilted, and odd values.
TEST_F(TurnBatchTest, GroupedTurnsMatchSingleTurnsExactly) {
    std::vector<glm::vec3> directions = {{0, 0, 1},     {0, 0, -1},     {1, 0, 0},       {-1, 0, 0},   {3, 0, 4},
                                         {-3, 0, -4},   {1e-7f, 0, 0},  {0, 0, 0},       {0.2f, 0, -1e-3f},
                                         {0, 0.5f, 1},  {-0.0f, 0, -0.0f}, {1e30f, 0, 1e30f}, {-2, 0, 1e-9f}};
    // A fixed seed gives the same 67 extra directions on each run; with the 13 above they make 80.
    std::uint32_t s = 12345;
    for (int i = 0; i < 67; ++i) {
        auto next = [&] {
            s = s * 1664525u + 1013904223u;
            // The top 24 bits fit a float exactly, so this yields values from -10 to just under
            // 10.
            return static_cast<float>(s >> 8) / 16777216.0f * 20.0f - 10.0f;
        };
        directions.push_back({next(), 0.0f, next()});
    }
    SceneObject* parent = SceneObject::Create("parent");
    parent->GetTransform().SetRotation(glm::quat(0.9f, 0.1f, 0.3f, 0.2f) / glm::length(glm::quat(0.9f, 0.1f, 0.3f, 0.2f)));
    for (bool underParent : {false, true}) {
        SCOPED_TRACE(underParent);
        engine::TurnBatch batch;
        std::vector<engine::Transform*> grouped, alone;
        for (const glm::vec3& d : directions) {
            engine::Transform* p = underParent ? &parent->GetTransform() : nullptr;
            grouped.push_back(&SceneObject::Create("g", p)->GetTransform());
            alone.push_back(&SceneObject::Create("a", p)->GetTransform());
            batch.Add(*grouped.back(), d);
            alone.back()->SetForward(d);
        }
        batch.Apply();
        for (std::size_t i = 0; i < directions.size(); ++i) {
            const glm::quat a = grouped[i]->LocalRotation(), b = alone[i]->LocalRotation();
            // Bytes are compared because == would take 0 and -0 as equal and NaN as different from
            // itself.
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "direction " << i;
        }
    }
}
} // namespace
