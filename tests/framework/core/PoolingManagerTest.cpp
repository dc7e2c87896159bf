/*
 * Tests the pooling of template clones: how they are handed out, returned, pre-filled and
 * destroyed, and how a settings asset fills pools at launch. Calls name a pool by its template
 * pointer, while the tests find the pool's holder object by the template's name under a shared
 * pools parent. The usual path is to get a clone, activate or move it, return it and get it again,
 * with the idle count and the holder's children checked in between. Destroyed objects are only
 * marked until a frame runs, so tests step a frame before looking for what is gone. Most tests
 * start the manager with no settings, while the launch tests write settings first and then start
 * it.
 */
#include <fstream>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "content/Program.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/resources/Resources.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/PoolableComponentContainer.h"
#include "framework/core/PoolingManager.h"
#include "framework/core/PoolingSettings.h"
#include "support/AssetDir.h"
#include "support/HeadlessFixture.h"

namespace {
using Corvel::Scripts::Core::CorvelCore;
using Corvel::Scripts::Systems::PoolingSystem::IPoolable;
using Corvel::Scripts::Systems::PoolingSystem::PoolableComponentContainer;
using Corvel::Scripts::Systems::PoolingSystem::PoolingManager;

// Smallest component a pool can manage. It keeps the template pointer it is given, without owning
// it, and counts runs of the created hook, so a test can tell a clone that was activated from one
// that was only built.
class Pooled : public engine::Component, public IPoolable {
public:
    const engine::Template* OriginalTemplate() const override { return original; }
    void SetOriginalTemplate(const engine::Template* t) override { original = t; }
    int created = 0;

protected:
    // Runs on first activation and not when the clone is built: the tests see 0 while a clone is
    // inactive and 1 after SetActive(true).
    void OnCreated() override { ++created; }

private:
    const engine::Template* original = nullptr;
};

// Has no IPoolable, so an object carrying only this fails a request for Pooled. It also serves as
// the payload in the container test.
class NotPooled : public engine::Component {};

// Differs on each axis and is never zero, so a lost or swapped local offset shows in the position
// checks.
constexpr glm::vec3 kTemplateLocal{1, 2, 3};

// Sets a local position, so a fresh clone's place in the world depends on its parent. The object
// is called "Unit" here whatever the template is named; holders are looked up by the template's
// name.
engine::SceneObject* BuildUnit(engine::Transform* parent) {
    auto* o = engine::SceneObject::Create("Unit", parent);
    o->GetTransform().SetLocalPosition(kTemplateLocal);
    o->AddComponent<Pooled>();
    return o;
}

// Builds an object without Pooled on it, for the paths where the requested component is missing.
engine::SceneObject* BuildPlain(engine::Transform* parent) {
    auto* o = engine::SceneObject::Create("Plain", parent);
    o->AddComponent<NotPooled>();
    return o;
}

// Allows a small absolute error per axis, because positions worked out through parent transforms
// pick up float rounding. A mismatch is reported at these lines and not at the caller's, so loops
// over cases need SCOPED_TRACE to tell which case failed.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Starts the manager for each test and supplies two templates. They are members, so pointers to
// them stay valid through the whole test and TearDown.
class PoolingManagerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // An empty settings folder: the shipped pool list would pre-fill a "Unit" holder of its own
        // once the game's templates are registered by an earlier test.
        assets = std::make_unique<testsupport::AssetDir>();
        CorvelCore::Initialize({PoolingManager::LaunchInitialiser()});
    }
    void TearDown() override {
        // Reverse order of SetUp: the engine is torn down while the settings folder still exists,
        // and the folder goes last.
        EngineFixture::TearDown();
        assets.reset();
    }

    // Searches by name on each call, so it gives null until a pool is registered and again once a
    // removed pool's holder has been destroyed. A pointer kept from an earlier call does not
    // outlive that holder.
    engine::Transform* Holder(const std::string& name = "Unit") const {
        return PoolingManager::PoolsParent()->Find(name);
    }
    // Counts idle clones only. A clone that has been handed out is not included, even while it is
    // still a child of the holder.
    int Size() const { return PoolingManager::GetPoolSize<Pooled>(&unit); }
    Pooled* Get() { return PoolingManager::GetObject<Pooled>(&unit); }

    std::unique_ptr<testsupport::AssetDir> assets;
    engine::Template unit{"Unit", &BuildUnit};
    engine::Template plain{"Plain", &BuildPlain};
};

TEST_F(PoolingManagerTest, PoolsObjectIsPersistentAndSurvivesSceneLoads) {
    // The new scene builds a single unrelated object, so a pool that still has both clones after
    // the load must have lived through it.
    engine::SceneManager::Register("Pooling Test Scene", [] { engine::SceneObject::Create("Scenery"); });
    PoolingManager::AddPool<Pooled>(&unit, 2);
    engine::SceneManager::Load("Pooling Test Scene");
    Frames(1);
    ASSERT_NE(PoolingManager::PoolsParent(), nullptr);
    EXPECT_EQ(PoolingManager::PoolsParent()->Object().Name(), "Pools");
    EXPECT_TRUE(PoolingManager::PoolsParent()->Object().IsPersistent());
    EXPECT_EQ(Size(), 2);
    EXPECT_EQ(Holder()->ChildCount(), 2u);
}

// With nothing to reuse, the request builds a clone and registers the pool on the way. The clone
// goes straight out, so the holder has a child while the idle count stays 0.
TEST_F(PoolingManagerTest, GetObjectWithoutPoolRegistersHolderAndHandsOutInactiveClone) {
    Pooled* clone = Get();
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(Holder(), nullptr);
    EXPECT_EQ(clone->GetTransform().Parent(), Holder());
    EXPECT_FALSE(clone->Owner().ActiveSelf());
    EXPECT_EQ(clone->OriginalTemplate(), &unit);
    EXPECT_EQ(clone->created, 0) << "an inactive clone must not run its created hook";
    ExpectNear(clone->GetTransform().LocalPosition(), kTemplateLocal);
    EXPECT_EQ(Size(), 0) << "a new clone is not counted in the pool";

    // Activation releases the hook held back so far, which moves the count from 0 to 1.
    clone->Owner().SetActive(true);
    EXPECT_EQ(clone->created, 1);
}

TEST_F(PoolingManagerTest, ReturnedObjectsComeBackLastInFirstOut) {
    Pooled* a = Get();
    Pooled* b = Get();
    // Returning a and then b leaves b on top, so the next two requests give b, then a, and empty
    // the pool.
    PoolingManager::ReturnObject(a);
    PoolingManager::ReturnObject(b);
    EXPECT_EQ(Size(), 2);
    EXPECT_EQ(Get(), b);
    EXPECT_EQ(Get(), a);
    EXPECT_EQ(Size(), 0);
    // a is still alive here, so a newly built clone cannot share its address and the inequality
    // proves a new object.
    EXPECT_NE(Get(), a) << "an empty pool makes a fresh clone";
}

// Every cell of the hand-out table: where the object ends up, whether it is reused, and whether
// a pool is registered along the way.
TEST_F(PoolingManagerTest, GetObjectFormsPlaceAndRegisterAsTabled) {
    // One value for each GetObject overload; the switch below maps it to the call.
    enum class Form { Plain, Pose, Parent, ParentPose };
    // State of the pool before the request: one idle clone, a registered pool with nothing in it,
    // or no pool. Four forms times three starts give the twelve rows.
    enum class Start { Idle, Empty, NoPool };
    struct Case {
        Form form;
        Start start;
        bool underParent; // otherwise under the pool's holder
        bool poolAfter;   // a holder exists afterwards
        glm::vec3 world;
    };
    // Given to the idle clone before its return, so a row that expects this position shows that
    // reuse left it alone.
    const glm::vec3 idleAt{5, 0, 0};
    const glm::vec3 pose{7, 8, 9};
    const glm::vec3 parentAt{0, 10, 0};
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // Without a pose, a reused clone keeps its world position (5, 0, 0) even under a new parent,
    // while a fresh one is placed by its local offset: (1, 2, 3) under the holder, and (0, 10, 0)
    // + (1, 2, 3) = (1, 12, 3) under the parent. A pose overrides both. Only the two parent forms
    // that start without a pool leave none behind.
    const Case cases[] = {
        {Form::Plain, Start::Idle, false, true, idleAt},
        {Form::Plain, Start::Empty, false, true, kTemplateLocal},
        {Form::Plain, Start::NoPool, false, true, kTemplateLocal},
        {Form::Pose, Start::Idle, false, true, pose},
        {Form::Pose, Start::Empty, false, true, pose},
        {Form::Pose, Start::NoPool, false, true, pose},
        {Form::Parent, Start::Idle, true, true, idleAt},
        {Form::Parent, Start::Empty, true, true, parentAt + kTemplateLocal},
        {Form::Parent, Start::NoPool, true, false, parentAt + kTemplateLocal},
        {Form::ParentPose, Start::Idle, true, true, pose},
        {Form::ParentPose, Start::Empty, true, true, pose},
        {Form::ParentPose, Start::NoPool, true, false, pose},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(index++));
        // A name per row keeps the holders apart. The index has already moved on, so the row
        // traced as "case 0" uses "Case Unit 1".
        engine::Template tpl{"Case Unit " + std::to_string(index), &BuildUnit};
        auto* parent = engine::SceneObject::Create("Parent");
        parent->GetTransform().SetPosition(parentAt);

        Pooled* idle = nullptr;
        if (c.start == Start::Idle) {
            // The first request builds a clone, and moving it before the return leaves exactly one
            // idle clone at a known world position.
            idle = PoolingManager::GetObject<Pooled>(&tpl);
            idle->GetTransform().SetPosition(idleAt);
            PoolingManager::ReturnObject(idle);
            idle->SetOriginalTemplate(nullptr); // shows whether the hand-out writes it
        } else if (c.start == Start::Empty) {
            // An amount of 0 registers the pool and its holder but builds nothing, which is what
            // separates Empty from NoPool.
            PoolingManager::AddPool<Pooled>(&tpl, 0);
        }

        Pooled* got = nullptr;
        switch (c.form) {
        case Form::Plain: got = PoolingManager::GetObject<Pooled>(&tpl); break;
        case Form::Pose: got = PoolingManager::GetObject<Pooled>(&tpl, pose, turn); break;
        case Form::Parent: got = PoolingManager::GetObject<Pooled>(&tpl, &parent->GetTransform()); break;
        case Form::ParentPose:
            got = PoolingManager::GetObject<Pooled>(&tpl, &parent->GetTransform(), pose, turn);
            break;
        }
        ASSERT_NE(got, nullptr);
        // idle stays null when there was nothing to reuse and got is known not to be null, so one
        // comparison covers both outcomes.
        EXPECT_EQ(got == idle, c.start == Start::Idle);
        EXPECT_FALSE(got->Owner().ActiveSelf());
        engine::Transform* holder = PoolingManager::PoolsParent()->Find(tpl.Name());
        EXPECT_EQ(holder != nullptr, c.poolAfter);
        // Rows that expect the holder as parent all have poolAfter set, so a null parent matching
        // a null holder would already have failed the check above.
        EXPECT_EQ(got->GetTransform().Parent(), c.underParent ? &parent->GetTransform() : holder);
        ExpectNear(got->GetTransform().Position(), c.world);
        const bool posed = c.form == Form::Pose || c.form == Form::ParentPose;
        if (posed) {
            // A quaternion and its negative describe the same rotation, so a dot product of -1 is
            // as good a match as 1.
            EXPECT_NEAR(std::abs(glm::dot(got->GetTransform().Rotation(), turn)), 1.0f, 1e-4f);
        }
        // In eleven of the twelve rows the hand-out writes the original template. The
        // template-only form leaves a reused clone as it was, so the null set earlier is still
        // there.
        const bool untouched = c.form == Form::Plain && c.start == Start::Idle;
        EXPECT_EQ(got->OriginalTemplate(), untouched ? nullptr : &tpl);
        EXPECT_EQ(PoolingManager::GetPoolSize<Pooled>(&tpl), 0);
        // tpl lives only for this pass, so its pool is dropped and the pending destruction carried
        // out before the next row. For rows that registered no pool the removal does nothing.
        PoolingManager::RemovePool<Pooled>(&tpl);
        Frames(1);
    }
}

TEST_F(PoolingManagerTest, ReturnObjectDeactivatesAndFilesUnderHolderKeepingWorldPlacement) {
    auto* crowd = engine::SceneObject::Create("Crowd");
    crowd->GetTransform().SetPosition({0, 0, 50});
    Pooled* clone = PoolingManager::GetObject<Pooled>(&unit, &crowd->GetTransform());
    ASSERT_EQ(Holder(), nullptr) << "the parent form registers no pool";
    // Clones come out inactive, so this one is switched on first; otherwise the check after the
    // return would pass without the pool doing anything.
    clone->Owner().SetActive(true);
    // Under the crowd at (0, 0, 50) this is local (3, 0, 10). Carrying the local value over to the
    // holder would put the clone at (3, 0, 10), so the check for (3, 0, 60) shows that the world
    // position is what is kept.
    clone->GetTransform().SetPosition({3, 0, 60});
    clone->GetTransform().SetLocalScale(2.0f);

    PoolingManager::ReturnObject(clone);
    ASSERT_NE(Holder(), nullptr) << "handing back registers the pool";
    EXPECT_FALSE(clone->Owner().ActiveSelf());
    EXPECT_EQ(clone->GetTransform().Parent(), Holder());
    ExpectNear(clone->GetTransform().Position(), {3, 0, 60});
    ExpectNear(clone->GetTransform().LossyScale(), {2, 2, 2});
    EXPECT_EQ(Size(), 1);
}

TEST_F(PoolingManagerTest, AddPoolPreFillsWithInactiveClonesAndAccumulates) {
    // Amounts add up over calls for the same template: 3 then 2 gives 5. A negative amount counts
    // as none and takes nothing away, so -4 then 1 gives 1.
    struct Case {
        int first, second, expected;
    } cases[] = {{3, 2, 5}, {0, 0, 0}, {-4, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.second));
        PoolingManager::AddPool<Pooled>(&unit, c.first);
        ASSERT_NE(Holder(), nullptr) << "even an amount of 0 or less registers the pool";
        PoolingManager::AddPool<Pooled>(&unit, c.second);
        EXPECT_EQ(Size(), c.expected);
        // Children and idle count agree only because nothing has been handed out; a clone from the
        // template-only form would stay a child without being counted.
        EXPECT_EQ(Holder()->ChildCount(), static_cast<std::size_t>(c.expected));
        for (auto* child : Holder()->Children()) {
            auto* p = child->Object().GetComponent<Pooled>();
            EXPECT_FALSE(child->Object().ActiveSelf());
            EXPECT_EQ(p->OriginalTemplate(), &unit);
            EXPECT_EQ(p->created, 0);
        }
        // The same template serves every case. Without the removal the totals would carry over,
        // and without the frame the old holder could still be found by name.
        PoolingManager::RemovePool<Pooled>(&unit);
        Frames(1);
    }
}

TEST_F(PoolingManagerTest, DestroyPoolDestroysIdleClonesAndKeepsHolder) {
    PoolingManager::AddPool<Pooled>(&unit, 4);
    // Takes three of the four idle clones; the form without an amount then clears whatever is
    // left.
    PoolingManager::DestroyPool<Pooled>(&unit, 3);
    EXPECT_EQ(Size(), 1);
    PoolingManager::DestroyPool<Pooled>(&unit);
    EXPECT_EQ(Size(), 0);
    // The idle count drops at once, but the children are checked after a frame, when the marked
    // objects have really been destroyed.
    Frames(1);
    ASSERT_NE(Holder(), nullptr);
    EXPECT_EQ(Holder()->ChildCount(), 0u);

    // Asking for more than the pool holds stops at empty.
    PoolingManager::AddPool<Pooled>(&unit, 2);
    PoolingManager::DestroyPool<Pooled>(&unit, 10);
    EXPECT_EQ(Size(), 0);

    // A template without a pool: nothing happens, and no pool appears.
    PoolingManager::DestroyPool<Pooled>(&plain);
    PoolingManager::DestroyPool<Pooled>(&plain, 3);
    PoolingManager::RemovePool<Pooled>(&plain);
    EXPECT_EQ(Holder("Plain"), nullptr);
}

TEST_F(PoolingManagerTest, RemovePoolDropsHolderButHandedOutObjectsSurvive) {
    PoolingManager::AddPool<Pooled>(&unit, 3);
    engine::Transform* oldHolder = Holder();
    Pooled* keptUnderHolder = Get(); // the template-only form leaves it under the holder
    auto* crowd = engine::SceneObject::Create("Crowd");
    // Takes a second clone from the pool and moves it under the crowd, so one of the three is
    // still idle when the pool is removed.
    Pooled* moved = PoolingManager::GetObject<Pooled>(&unit, &crowd->GetTransform());
    // These refs turn false once their object is destroyed, so they can be tested after the frame,
    // when the raw oldHolder pointer may no longer be read.
    engine::Ref<Pooled> keptRef(keptUnderHolder), movedRef(moved);
    engine::Ref<engine::SceneObject> oldHolderRef(&oldHolder->Object());

    // The harder case is keptUnderHolder: it is a child of the holder about to be destroyed and
    // still has to outlive it.
    PoolingManager::RemovePool<Pooled>(&unit);
    EXPECT_EQ(Size(), 0);
    Frames(1);
    EXPECT_FALSE(oldHolderRef) << "the holder is destroyed";
    ASSERT_TRUE(keptRef);
    ASSERT_TRUE(movedRef);
    // Shows that the surviving clone was not simply moved up to the pools parent.
    EXPECT_EQ(PoolingManager::PoolsParent()->ChildCount(), 0u);

    // The clone still carries its original template, which is what lets the return set up the pool
    // again.
    PoolingManager::ReturnObject(keptUnderHolder);
    ASSERT_NE(Holder(), nullptr) << "handing one back re-creates the pool";
    EXPECT_EQ(Size(), 1);
    PoolingManager::RemovePool<Pooled>(&unit);
    Frames(1);

    Pooled* fresh = Get();
    ASSERT_NE(Holder(), nullptr);
    EXPECT_EQ(fresh->GetTransform().Parent(), Holder());
}

TEST_F(PoolingManagerTest, SecondHandBackIsIgnoredSoNoObjectGoesOutTwice) {
    engine::LogCapture log;
    Pooled* a = Get();
    PoolingManager::ReturnObject(a);
    // If this return were accepted, the pool would hold a twice and the two requests below would
    // give one object to two users. Since it is only logged, the first request gets a and the
    // second a new clone.
    PoolingManager::ReturnObject(a);
    EXPECT_EQ(Size(), 1);
    EXPECT_EQ(log.Count("already in its pool"), 1);
    Pooled* first = Get();
    Pooled* second = Get();
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
}

TEST_F(PoolingManagerTest, HandBackWithoutOriginalIsReportedAndNotFiled) {
    engine::LogCapture log;
    // Made directly and not by a pool, so nothing has set its original template.
    auto* loose = engine::SceneObject::Create("Loose")->AddComponent<Pooled>();
    PoolingManager::ReturnObject(loose);
    // The object is still switched off, but it stays without a parent and no holder appears for
    // it.
    EXPECT_FALSE(loose->Owner().ActiveSelf());
    EXPECT_EQ(loose->GetTransform().Parent(), nullptr);
    EXPECT_EQ(PoolingManager::PoolsParent()->ChildCount(), 0u);
    EXPECT_EQ(log.Count("has no original template"), 1);
}

TEST_F(PoolingManagerTest, TemplateWithoutTheComponentIsReportedAndLeavesNoStrayClone) {
    engine::LogCapture log;
    EXPECT_EQ(PoolingManager::GetObject<Pooled>(&plain), nullptr);
    PoolingManager::AddPool<Pooled>(&plain, 3);
    // One report comes from the single request and one from AddPool. A report for each of the
    // three clones asked for would make four.
    EXPECT_EQ(log.Count("Invalid cast"), 2);
    ASSERT_NE(Holder("Plain"), nullptr);
    EXPECT_EQ(Holder("Plain")->ChildCount(), 0u);
    int named = 0;
    // No frame has run, so failed clones may still be listed while they wait for destruction, and
    // those are skipped. The holder carries the template's name too, which is why the expected
    // count is 1 and not 0.
    for (auto& o : engine->Objects()) named += o->Name() == "Plain" && !o->IsDestroyPending();
    EXPECT_EQ(named, 1) << "only the holder may carry that name";
}

TEST_F(PoolingManagerTest, IdleCloneDestroyedBehindThePoolsBackIsNeverHandedOut) {
    PoolingManager::AddPool<Pooled>(&unit, 2);
    auto* doomed = &Holder()->Child(1)->Object();
    engine::SceneObject::Destroy(doomed);
    // No frame has run yet, so a clone that is only marked for destruction already counts as gone.
    EXPECT_EQ(Size(), 1);
    Pooled* got = Get();
    EXPECT_EQ(&got->Owner(), &Holder()->Child(0)->Object());
    Frames(1);
    // By now the destroyed clone is really gone and the other is out, so this request has to build
    // a new one.
    Pooled* fresh = Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsAlive());
}

TEST_F(PoolingManagerTest, ContainerHandsOutItsStoredComponent) {
    engine::Template tpl("Container", [](engine::Transform* parent) {
        auto* o = engine::SceneObject::Create("Container", parent);
        auto* payload = o->AddComponent<NotPooled>();
        // The pointer leads to the payload built in the same run, so each object's container
        // refers to its own component.
        o->AddComponent<PoolableComponentContainer>()->component = payload;
        return o;
    });
    // The pool deals only with the container, which is how a payload that is not poolable itself
    // can be pooled.
    auto* c = PoolingManager::GetObject<PoolableComponentContainer>(&tpl);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetStoredComponent<NotPooled>(), c->Owner().GetComponent<NotPooled>());
    EXPECT_EQ(c->GetStoredComponent<Pooled>(), nullptr) << "a component of another type reads as none";
    PoolingManager::ReturnObject(c);
    EXPECT_EQ(PoolingManager::GetPoolSize<PoolableComponentContainer>(&tpl), 1);
}

// The launch pre-fill reads template paths from the settings asset.
class PoolingManagerLaunchTest : public testsupport::EngineFixture {
protected:
    // Does not start the manager: the pre-fill reads the settings during Initialize, so a test
    // writes them first and then makes that call itself.
    void SetUp() override {
        EngineFixture::SetUp();
        // The resource root is static and outlives the test, so the old value is saved before it
        // is replaced.
        savedRoot = engine::Resources::Root();
        assets = std::make_unique<testsupport::TempDir>();
        engine::Resources::SetRoot(assets->Str());
        // Settings entries use the registered path, while the holder takes the template's name,
        // here "Launch Unit".
        engine::Template::Register("Tests/Pooling/Unit", "Launch Unit", &BuildUnit);
        engine::Template::Register("Tests/Pooling/Plain", "Launch Plain", &BuildPlain);
    }
    void TearDown() override {
        // Put back before the temporary folder is deleted with the fixture, so later tests do not
        // look for resources in a folder that is gone.
        engine::Resources::SetRoot(savedRoot);
        EngineFixture::TearDown();
    }
    // Call before Initialize. The path under the root matches the resource name "Pooling
    // System/Settings".
    void WriteSettings(const std::string& json) {
        std::filesystem::create_directories(assets->Path() / "Pooling System");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything reads it.
        std::ofstream(assets->Path() / "Pooling System" / "Settings.json") << json;
    }
    std::string savedRoot;
    std::unique_ptr<testsupport::TempDir> assets;
};

TEST_F(PoolingManagerLaunchTest, PreFillsEachEntryAndReportsBadOnesWithoutStopping) {
    // The bad entries come first, so a filled Unit pool proves that the launch went on past them.
    // The two Unit entries add up: 4 + 1 = 5.
    WriteSettings(R"({"poolsSettings": [
        {"original": "Tests/Pooling/Plain", "amount": 3},
        {"original": "Tests/Pooling/Missing", "amount": 3},
        {"original": "Tests/Pooling/Unit", "amount": 4},
        {"original": "Tests/Pooling/Unit", "amount": 1}
    ]})");
    engine::LogCapture log;
    CorvelCore::Initialize({PoolingManager::LaunchInitialiser()});
    const engine::Template* tpl = engine::Template::Find("Tests/Pooling/Unit");
    EXPECT_EQ(PoolingManager::GetPoolSize<Pooled>(tpl), 5);
    EXPECT_EQ(log.Count("Invalid cast"), 1);
    EXPECT_EQ(log.Count("Tests/Pooling/Missing"), 1);
    ASSERT_NE(PoolingManager::PoolsParent()->Find("Launch Unit"), nullptr);
    // An entry whose template lacks a poolable component still gets its holder, but the holder
    // stays empty.
    EXPECT_EQ(PoolingManager::PoolsParent()->Find("Launch Plain")->ChildCount(), 0u);
}

TEST(PoolingSettings, ShippedAssetLoadsWithoutErrors) {
    testsupport::TempDir data;
    engine::Engine engine;
    // Capturing starts before the content is registered, so problems from that step count as well
    // as those from the load.
    engine::LogCapture log;
    Kestrun::Content::Program::RegisterContent(); // the entries name authored templates
    // Cleared first so that the asset is loaded afresh under the capture, and again at the end so
    // that no later test gets this copy.
    engine::Resources::ClearCache();
    auto settings = engine::Resources::Load<Corvel::Scripts::Systems::PoolingSystem::PoolingSettings>(
        "Pooling System/Settings");
    // The message part is evaluated only when the check fails, and then the list has at least one
    // entry for front().
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
    engine::Resources::ClearCache();
}

} // namespace
