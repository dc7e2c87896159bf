/*
 * Checks how loading a scene replaces the objects of the one before it. Two registered scenes
 * build recorder objects that log their lifecycle, and the tests load one after the other and
 * compare the order of teardown and building. A load outside a frame takes effect within the call,
 * while one requested from a hook waits for the end of that frame. Persistent objects survive the
 * change.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "support/EngineOnlyFixture.h"
#include "support/TestComponents.h"

namespace {
using engine::Ref;
using engine::SceneManager;
using engine::SceneObject;
using testsupport::HookLog;
using testsupport::Recorder;
namespace ts = testsupport;

// The scene builders capture nothing and read this pointer when they run, so a builder records
// into the current test's log whichever test registered it. It must be set before a scene is
// loaded.
HookLog* sceneLog = nullptr;

// Two small scenes whose objects record their lifecycle into the current test's log.
void RegisterScenes() {
    SceneManager::Register("Tests/First", [] {
        auto* root = SceneObject::Create("First Root");
        root->AddComponent<Recorder>("first", sceneLog, ts::kLifecycle);
        auto* child = SceneObject::Create("First Child", &root->GetTransform());
        child->AddComponent<Recorder>("firstChild", sceneLog, ts::kLifecycle);
    });
    SceneManager::Register("Tests/Second", [] {
        SceneObject::Create("Second Root")->AddComponent<Recorder>("second", sceneLog, ts::kLifecycle);
    });
}

class SceneTest : public testsupport::EngineOnlyFixture {
protected:
    void SetUp() override {
        EngineOnlyFixture::SetUp();
        sceneLog = &log;
        RegisterScenes();
    }
    // The base class tears down first, while the log and the pointer are still valid for hooks
    // that run then.
    void TearDown() override {
        EngineOnlyFixture::TearDown();
        sceneLog = nullptr;
    }
    HookLog log;
};

TEST_F(SceneTest, LoadingReplacesSceneObjectsAndKeepsPersistentOnes) {
    SceneManager::Load("Tests/First");
    EXPECT_EQ(SceneManager::Active()->Name(), "Tests/First");
    EXPECT_EQ(log, (HookLog{"first:created", "firstChild:created", "first:enabled", "firstChild:enabled"}));

    auto* keeper = SceneObject::Create("Keeper");
    keeper->AddComponent<Recorder>("keeper", &log, ts::kLifecycle);
    auto* keeperChild = SceneObject::Create("Keeper Child", &keeper->GetTransform());
    keeper->MarkPersistent();
    // The child was attached before the mark and never marked itself, so it is persistent through
    // its parent.
    EXPECT_TRUE(keeperChild->IsPersistent());
    Ref<SceneObject> keeperRef(keeper), childRef(keeperChild), firstRef(SceneObject::Find("First Root"));
    // Lets the start hooks run before the change of scene, so that a start logged for keeper later
    // would be a second one.
    Frames(1);
    log.clear();

    SceneManager::Load("Tests/Second");
    // The old tree is disabled as a whole, then destroyed as a whole, and only then is the new
    // scene built. keeper appears nowhere in it.
    EXPECT_EQ(log, (HookLog{"first:disabled", "firstChild:disabled", "first:destroyed", "firstChild:destroyed",
                            "second:created", "second:enabled"}));
    EXPECT_FALSE(firstRef);
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(childRef);
    EXPECT_EQ(childRef->GetTransform().Parent(), &keeper->GetTransform());

    log.clear();
    Frames(1);
    EXPECT_EQ(log, (HookLog{"second:start"})) << "a persistent object is not started again";
}

TEST_F(SceneTest, LoadRequestedInAFrameHappensAtItsEnd) {
    SceneManager::Load("Tests/First");
    auto* trigger = SceneObject::Create("Trigger");
    auto* rec = trigger->AddComponent<Recorder>("trigger", &log, ts::kFrame | ts::kLate);
    log.clear();
    // The request comes from the frame hook, with the late hooks of the same frame still to run.
    rec->onHook = [](const std::string& hook) {
        if (hook == "frame") SceneManager::Load("Tests/Second");
    };
    Ref<SceneObject> triggerRef(trigger);
    engine->Step(kFrame);
    // Stops the test on failure. From here on trigger and rec point to a destroyed object and must
    // not be used.
    ASSERT_FALSE(triggerRef);
    EXPECT_EQ(SceneManager::Active()->Name(), "Tests/Second");
    // This frame's remaining hooks ran before the unload, and the new scene was built after it.
    auto at = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    EXPECT_LT(at("trigger:frame"), at("trigger:late"));
    EXPECT_LT(at("trigger:late"), at("first:disabled"));
    EXPECT_LT(at("first:destroyed"), at("second:created"));
    // A missing entry would also pass the comparison above, as its index is the log's size; this
    // makes sure the new scene really was built.
    EXPECT_LT(at("second:created"), static_cast<std::ptrdiff_t>(log.size()));
    EXPECT_NE(SceneObject::Find("Second Root"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsReportedAndChangesNothing) {
    SceneManager::Load("Tests/First");
    // Set up after the first load, so it collects only what the unknown name causes.
    engine::LogCapture capture;
    SceneManager::Load("Tests/Nowhere");
    EXPECT_EQ(SceneManager::Active()->Name(), "Tests/First");
    // The name is rejected before anything is unloaded, so the current scene keeps its objects.
    EXPECT_NE(SceneObject::Find("First Root"), nullptr);
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_NE(capture.Messages()[0].find("Tests/Nowhere"), std::string::npos);
}

TEST_F(SceneTest, ObjectsSpawnedWhileUnloadingGoWithTheOldScene) {
    SceneManager::Load("Tests/First");
    // It logs nothing; it is there for its onHook, which is called in spite of the zero mask.
    auto* spawner = SceneObject::Create("Spawner")->AddComponent<Recorder>("spawner", nullptr, 0);
    spawner->onHook = [](const std::string& hook) {
        // Creates an object in the middle of the unload. If it counted as part of the new scene,
        // it would still be found after the load.
        if (hook == "destroyed") SceneObject::Create("Debris");
    };
    SceneManager::Load("Tests/Second");
    EXPECT_EQ(SceneObject::Find("Debris"), nullptr);
    EXPECT_EQ(SceneObject::Find("Spawner"), nullptr);
    EXPECT_NE(SceneObject::Find("Second Root"), nullptr);
}

} // namespace
