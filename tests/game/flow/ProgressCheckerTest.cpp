/*
 * Checks that progress is the target's share of the way from start to finish along z, held between
 * 0 and 1. The tests move a scene object and call Update by hand, then compare the stored progress
 * and the values raised to listeners.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "game/flow/ProgressChecker.h"
#include "support/HeadlessFixture.h"

namespace {
using Kestrun::Scripts::Systems::Gameplay::ProgressChecker;

class ProgressCheckerTest : public testsupport::EngineFixture {};

TEST_F(ProgressCheckerTest, ProgressIsTheClampedShareOfTheWayAndRaisedEveryUpdate) {
    // For example, start 10, finish 20 and z 12.5 give 2.5 / 10 = 0.25. A way of zero length gives
    // 0, even with the target beyond it at z 9.
    struct Case {
        float start, finish, z, expected;
    } cases[] = {
        {0, 200, 100, 0.5f}, {10, 20, 12.5f, 0.25f}, {0, 200, -5, 0.0f},
        {0, 200, 250, 1.0f}, {5, 5, 5, 0.0f},        {5, 5, 9, 0.0f},
    };
    engine::SceneObject* target = engine::SceneObject::Create("Target");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        ProgressChecker checker(c.start, c.finish, target);
        std::vector<float> raised;
        checker.OnProgressUpdate.Add([&raised](float p) { raised.push_back(p); });
        // x and y are not zero, so reading the wrong axis would give another result.
        target->GetTransform().SetPosition({7, 1, c.z});
        checker.Update();
        checker.Update();
        EXPECT_FLOAT_EQ(checker.Progress(), c.expected);
        EXPECT_EQ(raised, (std::vector<float>{c.expected, c.expected})) << "raised even when unchanged";
    }
}

TEST_F(ProgressCheckerTest, AGoneTargetKeepsTheLastProgress) {
    engine::SceneObject* target = engine::SceneObject::Create("Target");
    ProgressChecker checker(0, 10, target);
    target->GetTransform().SetPosition({0, 0, 4});
    checker.Update();
    engine::SceneObject::Destroy(target);
    Frames(1);
    // The target is gone by now, so the 4 / 10 = 0.4 from the first update has to stay.
    checker.Update();
    EXPECT_FLOAT_EQ(checker.Progress(), 0.4f);
}

} // namespace
