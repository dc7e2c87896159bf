/*
 * Pins down when objects and components receive their hooks as they are activated, disabled, moved
 * in the tree and destroyed. Recorder components append "name:hook" entries to one log, and the
 * tests clear it, make one change, step some frames and compare the exact sequence. Where a change
 * has to happen in the middle of a frame, a recorder's onHook callback makes it. The order of
 * creation matters, because hooks of earlier objects run before those of later ones within a pass.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "support/EngineOnlyFixture.h"
#include "support/TestComponents.h"

namespace {
using engine::Ref;
using engine::SceneObject;
using testsupport::HookLog;
using testsupport::Recorder;
namespace ts = testsupport;

class SceneObjectTest : public testsupport::EngineOnlyFixture {
protected:
    // Object and component share the name, so a log entry identifies both. The hooks mask selects
    // what is logged; onHook is called for the other hooks too. A null parent makes a root object.
    Recorder* Make(const std::string& name, unsigned hooks, SceneObject* parent = nullptr) {
        auto* o = SceneObject::Create(name, parent ? &parent->GetTransform() : nullptr);
        return o->AddComponent<Recorder>(name, &log, hooks);
    }
    HookLog log;
};

// Counts after each wait, so n frames give n and the start itself gives 0. It has no end of its
// own and runs until it is stopped, and frames must live that long.
engine::Routine CountFrames(int* frames) {
    for (;;) {
        co_await engine::NextFrame{};
        ++*frames;
    }
}

TEST_F(SceneObjectTest, AddingToAnActiveObjectRunsCreatedThenEnabledAtOnce) {
    Make("a", ts::kLifecycle);
    // The mask covers start as well, but start waits for the object's first frame and so is
    // missing here.
    EXPECT_EQ(log, (HookLog{"a:created", "a:enabled"}));
}

TEST_F(SceneObjectTest, DeactivatingMidFrameIsImmediate) {
    Recorder* a = Make("a", ts::kFrame | ts::kLate);
    Recorder* b = Make("b", ts::kFrame | ts::kLate | ts::kEnabled | ts::kDisabled | ts::kStart);
    // Gets the start hooks out of the way and brings the frame count to 1, so the two changes
    // below fall in frames 2 and 3.
    Frames(1);
    log.clear();

    a->onHook = [&](const std::string& hook) {
        // a was made first, so its frame hook runs before b's turn in the same pass, and b misses
        // its frame hook already in frame 2.
        if (hook == "frame" && engine->FrameCount() == 2) b->Owner().SetActive(false);
        if (hook == "late" && engine->FrameCount() == 3) b->Owner().SetActive(true);
    };
    Frames(1);
    // b is disabled inside a's frame hook and gets no per-frame hooks afterwards.
    EXPECT_EQ(log, (HookLog{"a:frame", "b:disabled", "a:late"}));
    EXPECT_FALSE(b->IsActiveAndEnabled());

    log.clear();
    Frames(1);
    // Re-enabled inside a's late hook: enabled at once (and so reached by the rest of the pass), no
    // second start.
    EXPECT_EQ(log, (HookLog{"a:frame", "a:late", "b:enabled", "b:late"}));
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (HookLog{"a:frame", "b:frame", "a:late", "b:late"}));
}

TEST_F(SceneObjectTest, DeactivatingAParentDisablesTheSubtreeAndKeepsOwnFlags) {
    Recorder* parent = Make("parent", ts::kEnabled | ts::kDisabled);
    Recorder* child = Make("child", ts::kEnabled | ts::kDisabled, &parent->Owner());
    // Records every hook, so anything that reached it while its own flag is off would show in the
    // comparisons.
    Recorder* off = Make("off", ts::kAll, &child->Owner());
    off->Owner().SetActive(false);
    log.clear();

    parent->Owner().SetActive(false);
    EXPECT_EQ(log, (HookLog{"parent:disabled", "child:disabled"}));
    EXPECT_TRUE(child->Owner().ActiveSelf());
    EXPECT_FALSE(child->Owner().ActiveInHierarchy());

    log.clear();
    parent->Owner().SetActive(true);
    // off is missing because its own flag is still false; activating an ancestor does not change
    // it.
    EXPECT_EQ(log, (HookLog{"parent:enabled", "child:enabled"}));
    EXPECT_FALSE(off->Owner().ActiveInHierarchy());
}

TEST_F(SceneObjectTest, ReparentingUnderAnInactiveParentDisablesAndBackEnables) {
    Recorder* inactive = Make("inactive", 0);
    inactive->Owner().SetActive(false);
    Recorder* active = Make("active", 0);
    Recorder* mover = Make("mover", ts::kLifecycle);
    // A child of mover, there to show that the effect of reparenting reaches the whole subtree.
    Recorder* rider = Make("rider", ts::kLifecycle, &mover->Owner());
    int frames = 0;
    mover->StartRoutine(CountFrames(&frames));
    Frames(1);
    ASSERT_EQ(frames, 1);
    log.clear();

    mover->GetTransform().SetParent(&inactive->GetTransform());
    EXPECT_EQ(log, (HookLog{"mover:disabled", "rider:disabled"}));
    EXPECT_FALSE(rider->Owner().ActiveInHierarchy());
    Frames(3);
    EXPECT_EQ(frames, 1) << "routines stop when their object is deactivated";

    log.clear();
    mover->GetTransform().SetParent(&active->GetTransform());
    // Enabled again, but neither created nor started a second time.
    EXPECT_EQ(log, (HookLog{"mover:enabled", "rider:enabled"}));
    log.clear();
    // The mask includes start, so an empty log after two frames shows that start was not repeated.
    Frames(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(frames, 1) << "a stopped routine does not come back";
}

TEST_F(SceneObjectTest, ComponentsUnderAnInactiveParentWaitForTheirFirstActivation) {
    auto* parent = SceneObject::Create("parent");
    parent->SetActive(false);
    // The component is added while the parent is already inactive, so its object has never been
    // active.
    Recorder* late = Make("late", ts::kLifecycle, parent);
    EXPECT_TRUE(log.empty()) << "created runs on the object's first activation";
    Frames(1);
    parent->SetActive(true);
    // The log was not cleared after the frame above, so a hook fired while inactive would show up
    // as an extra entry.
    EXPECT_EQ(log, (HookLog{"late:created", "late:enabled"}));
    EXPECT_TRUE(late->IsActiveAndEnabled());
}

TEST_F(SceneObjectTest, DisablingAComponentStopsItsRoutinesAndOnlyItsHooks) {
    Recorder* a = Make("a", ts::kEnabled | ts::kDisabled | ts::kFrame);
    // Sits on the same object as a, so it would fall silent too if disabling a component affected
    // its object.
    auto* other = a->Owner().AddComponent<Recorder>("other", &log, ts::kFrame);
    int frames = 0;
    a->StartRoutine(CountFrames(&frames));
    Frames(2);
    ASSERT_EQ(frames, 2);
    log.clear();

    a->SetEnabled(false);
    Frames(2);
    // Two frames give two entries from other, and a adds nothing after its disabled hook.
    EXPECT_EQ(log, (HookLog{"a:disabled", "other:frame", "other:frame"}));
    EXPECT_EQ(frames, 2);
    EXPECT_TRUE(other->IsActiveAndEnabled());

    a->SetEnabled(true);
    Frames(1);
    // Enabling the component again does not bring its routine back, so the count stays where it
    // stopped.
    EXPECT_EQ(frames, 2);
}

TEST_F(SceneObjectTest, DestroyIsDeferredToTheEndOfTheFrame) {
    // Made before victim so that its frame hook runs first; victim's own frame hook then comes
    // after the Destroy call and shows that the object is still served.
    Recorder* killer = Make("killer", ts::kFrame | ts::kLate);
    Recorder* victim = Make("victim", ts::kFrame | ts::kLate | ts::kDisabled | ts::kDestroyed);
    Recorder* child = Make("child", ts::kDisabled | ts::kDestroyed, &victim->Owner());
    Ref<SceneObject> victimRef(&victim->Owner());
    Ref<Recorder> childRef(child);
    Frames(1);
    log.clear();

    const std::size_t before = engine->ObjectCount();
    bool stillThereInFrame = false;
    killer->onHook = [&](const std::string& hook) {
        if (hook == "frame") SceneObject::Destroy(&victim->Owner());
        if (hook == "late") {
            // Evaluated within the frame, because after it the object is gone and these states can
            // no longer be seen.
            stillThereInFrame = bool(victimRef) && victimRef->IsDestroyPending() &&
                                SceneObject::Find("victim") == nullptr;
            killer->onHook = nullptr;
        }
    };
    Frames(1);
    EXPECT_TRUE(stillThereInFrame) << "until the end of the frame the object exists, marked, and is not found";
    // The victim still gets this frame's hooks; then disabled for the subtree, then destroyed.
    EXPECT_EQ(log, (HookLog{"killer:frame", "victim:frame", "killer:late", "victim:late", "victim:disabled",
                            "child:disabled", "victim:destroyed", "child:destroyed"}));
    EXPECT_FALSE(victimRef);
    // Stale marks a reference whose object existed and is gone.
    EXPECT_TRUE(victimRef.IsStale());
    EXPECT_EQ(childRef.Get(), nullptr);
    // The count covers scene objects and not components: victim and child make two.
    EXPECT_EQ(engine->ObjectCount(), before - 2);
}

TEST_F(SceneObjectTest, DestroyAfterSecondsUsesScaledTime) {
    Recorder* victim = Make("victim", ts::kDestroyed);
    Ref<SceneObject> ref(&victim->Owner());
    SceneObject::Destroy(&victim->Owner(), 0.5f);
    // 0.5 s at 60 frames per second is 30 frames, so the object must survive 29 and be gone after
    // one more.
    Frames(29);
    EXPECT_TRUE(ref);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(log, (HookLog{"victim:destroyed"}));

    Recorder* frozen = Make("frozen", 0);
    Ref<SceneObject> frozenRef(&frozen->Owner());
    SceneObject::Destroy(&frozen->Owner(), 0.1f);
    // Set after the delay was requested, so the remaining time has to be counted down in scaled
    // time and not fixed as a due frame at the call.
    engine->SetTimeScale(0);
    Frames(60);
    EXPECT_TRUE(frozenRef);
    engine->SetTimeScale(1);
    // The whole 0.1 s, 6 frames, is still left after the 60 frozen ones.
    Frames(6);
    EXPECT_FALSE(frozenRef);
}

TEST_F(SceneObjectTest, DestroyingAChildDetachesItFromItsParent) {
    Recorder* parent = Make("parent", 0);
    Recorder* child = Make("child", ts::kDestroyed, &parent->Owner());
    SceneObject::Destroy(&child->Owner());
    SceneObject::Destroy(&child->Owner()); // twice is harmless
    Frames(1);
    EXPECT_EQ(parent->GetTransform().ChildCount(), 0u);
    // Two requests lead to a single destroyed hook.
    EXPECT_EQ(log, (HookLog{"child:destroyed"}));
}

TEST_F(SceneObjectTest, DestroyedHooksOnlyForComponentsThatWereCreated) {
    auto* parent = SceneObject::Create("parent");
    parent->SetActive(false);
    // Added under an inactive parent and never activated, so created did not run and the
    // destruction has no counterpart to report.
    Make("never", ts::kAll, parent);
    SceneObject::Destroy(parent);
    Frames(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(SceneObjectTest, HooksThatMoveObjectsDuringADestroyLeaveNoDanglingParent) {
    // A child moved out of the doomed tree by a hook still goes (its hooks ran), and leaves its
    // new parent's child list; an object moved into the tree by a hook goes with the tree.
    auto* keeper = SceneObject::Create("keeper");
    auto* outsider = SceneObject::Create("outsider");
    Ref<SceneObject> outsiderRef(outsider);
    Recorder* doomed = Make("doomed", ts::kDestroyed);
    Recorder* child = Make("child", ts::kDestroyed, &doomed->Owner());
    Ref<SceneObject> childRef(&child->Owner());
    // Disabled hooks run over the whole subtree before the first destroyed hook, so this moves the
    // child out while its own destruction is still to come.
    child->onHook = [&](const std::string& hook) {
        if (hook == "disabled") child->GetTransform().SetParent(&keeper->GetTransform());
    };
    doomed->onHook = [&](const std::string& hook) {
        // By now the tree is already being taken down, the latest point at which a hook can still
        // attach something to it.
        if (hook == "destroyed") outsider->GetTransform().SetParent(&doomed->GetTransform());
    };
    SceneObject::Destroy(&doomed->Owner());
    Frames(1);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(keeper->GetTransform().ChildCount(), 0u);
    EXPECT_FALSE(outsiderRef);
    // Touch what is left, so a dangling pointer would show.
    keeper->GetTransform().SetLocalPosition({1, 0, 0});
    EXPECT_EQ(keeper->GetTransform().Position(), glm::vec3(1, 0, 0));
    Frames(1);
}

TEST_F(SceneObjectTest, ReparentingUnderADescendantIsRefused) {
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b", &a->GetTransform());
    engine::LogCapture capture;
    a->GetTransform().SetParent(&b->GetTransform());
    // An object as its own parent would be a loop as well, and is refused with a message of its
    // own, hence the two messages below.
    a->GetTransform().SetParent(&a->GetTransform());
    EXPECT_EQ(a->GetTransform().Parent(), nullptr);
    EXPECT_EQ(b->GetTransform().Parent(), &a->GetTransform());
    EXPECT_EQ(capture.Messages().size(), 2u);
}

// The two recorders have the same mask, so only the disabled state can explain why off logs
// nothing. Losing focus is logged as blur and the end of a pause as resume.
TEST_F(SceneObjectTest, PauseAndFocusReachOnlyActiveEnabledComponents) {
    Make("on", ts::kPause | ts::kFocus);
    Recorder* off = Make("off", ts::kPause | ts::kFocus);
    off->SetEnabled(false);
    engine->SendApplicationPause(true);
    engine->SendApplicationFocus(false);
    engine->SendApplicationPause(false);
    EXPECT_EQ(log, (HookLog{"on:pause", "on:blur", "on:resume"}));
}

} // namespace
