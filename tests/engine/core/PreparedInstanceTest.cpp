/*
 * Checks that a copy of a template can be built ahead of time and handed out later without further
 * building. The fixture's template makes a root and a child that write their created and enabled
 * hooks into one shared log, so the tests can tell building apart from activation. Prepare fills
 * the holder, Take empties it and Discard drops what it still holds.
 */
#include <gtest/gtest.h>

#include "engine/core/PreparedInstance.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "support/AllocationCounter.h"
#include "support/EngineOnlyFixture.h"
#include "support/TestComponents.h"

namespace {
using engine::SceneObject;
using testsupport::HookLog;
using testsupport::Recorder;

class PreparedInstanceTest : public testsupport::EngineOnlyFixture {
protected:
    HookLog log;
    // The builder captures the fixture and records into its log, so no copy may run hooks after
    // the fixture is gone.
    engine::Template original{
        "Piece", [this](engine::Transform* parent) {
            SceneObject* root = SceneObject::Create("Piece", parent);
            root->AddComponent<Recorder>("root", &log, testsupport::kCreated | testsupport::kEnabled);
            SceneObject* child = SceneObject::Create("Child", &root->GetTransform());
            child->AddComponent<Recorder>("child", &log, testsupport::kCreated | testsupport::kEnabled);
            return root;
        }};
};

// A prepared copy waits without hooks; taking it places it and runs the hooks an instantiation
// would (created across the tree, then enabled), and does not build anything.
TEST_F(PreparedInstanceTest, TakingRunsTheHooksThenAndBuildsNothing) {
    engine::PreparedInstance prepared;
    prepared.Prepare(&original);
    ASSERT_TRUE(prepared.IsPrepared());
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(prepared.Object()->ActiveSelf());

    // Counted after Prepare, so the waiting root and child are already included and an unchanged
    // number means Take built nothing.
    const std::size_t objects = engine->ObjectCount();
    log.reserve(8); // the record itself must not count
    SceneObject* taken = nullptr;
    {
        // The counter gets its own block around Take, which keeps the setup and the later log
        // comparisons out of the count.
        testsupport::AllocationCounter counter;
        taken = prepared.Take(&original, {1, 2, 3}, glm::quat(1, 0, 0, 0));
        if (testsupport::AllocationCounter::Available()) {
            EXPECT_EQ(counter.Count(), 0u);
        }
    }
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(engine->ObjectCount(), objects);
    EXPECT_TRUE(taken->ActiveInHierarchy());
    EXPECT_EQ(taken->GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(log, (HookLog{"root:created", "child:created", "root:enabled", "child:enabled"}));
    EXPECT_FALSE(prepared.IsPrepared());

    // Nothing prepared any more: a copy is built, as Instantiate would.
    log.clear();
    SceneObject* built = prepared.Take(&original, {0, 0, 5}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(built, nullptr);
    EXPECT_NE(built, taken);
    // The builder makes two objects, so a fresh copy raises the count by root and child.
    EXPECT_EQ(engine->ObjectCount(), objects + 2);
    EXPECT_EQ(log, (HookLog{"root:created", "child:created", "root:enabled", "child:enabled"}));
}

TEST_F(PreparedInstanceTest, DiscardDestroysAnUntakenCopyOnly) {
    engine::PreparedInstance prepared;
    prepared.Prepare(&original);
    engine::Ref<SceneObject> copy(prepared.Object());
    prepared.Discard();
    Frames(1);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(log.empty()); // never alive, so no hooks

    prepared.Prepare(&original);
    // Take leaves the holder empty, so the Discard that follows has nothing to destroy.
    engine::Ref<SceneObject> taken(prepared.Take(&original));
    prepared.Discard();
    Frames(1);
    EXPECT_TRUE(taken);
}
} // namespace
