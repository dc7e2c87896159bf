/*
 * Checks how a template turns its builder function into live trees. The builder runs with hooks
 * held back, then created runs over the whole tree, then enabled, and start waits for the first
 * frame; an inactive copy puts all of this off until it is activated. The tests also cover world
 * placement, nested construction scopes and the registry that maps a path to one template.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "support/EngineOnlyFixture.h"
#include "support/TestComponents.h"

namespace {
using engine::SceneObject;
using engine::Template;
using engine::Transform;
using testsupport::HookLog;
using testsupport::Recorder;
namespace ts = testsupport;

class TemplateTest : public testsupport::EngineOnlyFixture {
protected:
    // A crate with a lid and a hidden inner part; every part records its lifecycle.
    Template MakeCrate() {
        // The builder captures the fixture, so the template and its copies must not outlive the
        // test.
        return Template("Crate", [this](Transform* parent) {
            auto* root = SceneObject::Create("Crate", parent);
            root->AddComponent<Recorder>("crate", &log, ts::kLifecycle | ts::kFrame);
            auto* lid = SceneObject::Create("Lid", &root->GetTransform());
            lid->GetTransform().SetLocalPosition({0, 1, 0});
            lid->AddComponent<Recorder>("lid", &log, ts::kLifecycle | ts::kFrame);
            auto* hidden = SceneObject::Create("Hidden", &root->GetTransform());
            // Switched off before its recorder is added, so the hidden part never becomes active
            // and stays out of the expected logs.
            hidden->SetActive(false);
            hidden->AddComponent<Recorder>("hidden", &log, ts::kLifecycle | ts::kFrame);
            // Looks at the log once all parts have their components. A false value sticks, and a
            // second build without clearing the log finds the first copy's entries and sets it, so
            // the flag means something only for a first build.
            builtWithoutHooks = builtWithoutHooks && log.empty();
            return root;
        });
    }
    HookLog log;
    bool builtWithoutHooks = true;
};

TEST_F(TemplateTest, CreatedRunsForWholeTreeThenEnabledThenStartBeforeFirstFrame) {
    Template crate = MakeCrate();
    crate.Instantiate();
    EXPECT_TRUE(builtWithoutHooks) << "no hook may run while the builder is still setting fields";
    EXPECT_EQ(log, (HookLog{"crate:created", "lid:created", "crate:enabled", "lid:enabled"}));

    log.clear();
    Frames(1);
    // Both start hooks come before the first frame hook, so a part may rely in its frame hook on
    // the other having started.
    EXPECT_EQ(log, (HookLog{"crate:start", "lid:start", "crate:frame", "lid:frame"}));
}

TEST_F(TemplateTest, EachInstantiationBuildsAFreshTree) {
    Template crate = MakeCrate();
    SceneObject* a = crate.Instantiate();
    SceneObject* b = crate.Instantiate();
    ASSERT_NE(a, b);
    // Lid and Hidden; an inactive child counts as well.
    ASSERT_EQ(a->GetTransform().ChildCount(), 2u);
    ASSERT_EQ(b->GetTransform().ChildCount(), 2u);
    EXPECT_NE(a->GetTransform().Child(0), b->GetTransform().Child(0));
    EXPECT_NE(a->GetComponent<Recorder>(), b->GetComponent<Recorder>());

    // Changes one copy only. The other must keep the position from the builder, which shows that
    // the copies share no parts.
    a->GetTransform().Find("Lid")->SetLocalPosition({5, 5, 5});
    EXPECT_EQ(b->GetTransform().Find("Lid")->LocalPosition(), glm::vec3(0, 1, 0));
    // Takes effect without a frame, so the other copy can be checked right away.
    SceneObject::DestroyImmediate(a);
    EXPECT_TRUE(b->IsAlive());
    EXPECT_EQ(b->GetTransform().ChildCount(), 2u);
}

TEST_F(TemplateTest, InactiveInstanceWaitsThenActivatesLikeAFreshBuild) {
    Template crate = MakeCrate();
    SceneObject* root = crate.Instantiate(nullptr, /*active=*/false);
    // The frames pass without a single hook; start is not used up by them either, as the second
    // half of the test shows.
    Frames(2);
    EXPECT_TRUE(log.empty());

    root->SetActive(true);
    EXPECT_EQ(log, (HookLog{"crate:created", "lid:created", "crate:enabled", "lid:enabled"}));
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (HookLog{"crate:start", "lid:start", "crate:frame", "lid:frame"}));
}

TEST_F(TemplateTest, InstantiateAtPlacesTheRootInWorldSpace) {
    Template crate = MakeCrate();
    auto* parent = SceneObject::Create("Parent");
    // The offset tells the two readings apart: taken as a local position, (1, 2, 3) would end up
    // at (11, 2, 3) in the world. In world space the root's local x has to become -9.
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    SceneObject* root = crate.Instantiate(glm::vec3(1, 2, 3), turn, &parent->GetTransform());
    EXPECT_EQ(root->GetTransform().Parent(), &parent->GetTransform());
    const glm::vec3 p = root->GetTransform().Position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);
    // The absolute value is needed because q and -q describe the same rotation and their dot
    // product is -1.
    EXPECT_NEAR(std::abs(glm::dot(root->GetTransform().Rotation(), turn)), 1.0f, 1e-5);
}

TEST_F(TemplateTest, NestedScopesRunHooksOnlyWhenTheOutermostEnds) {
    {
        engine::ConstructionScope outer;
        auto* a = SceneObject::Create("A");
        a->AddComponent<Recorder>("a", &log, ts::kCreated | ts::kEnabled);
        {
            // Ends with its block while outer is still open, so it must leave b's hooks pending.
            engine::ConstructionScope inner;
            auto* b = SceneObject::Create("B", &a->GetTransform());
            b->AddComponent<Recorder>("b", &log, ts::kCreated | ts::kEnabled);
        }
        EXPECT_TRUE(log.empty());
    }
    // The hooks run when outer is destroyed, and objects from both scopes are treated as one
    // batch: created for both, then enabled for both.
    EXPECT_EQ(log, (HookLog{"a:created", "b:created", "a:enabled", "b:enabled"}));
}

TEST_F(TemplateTest, RegistryKeepsTheFirstTemplateOfAPath) {
    const Template* first = Template::Register("Tests/Crate", "Crate",
                                               [](Transform* p) { return SceneObject::Create("Crate", p); });
    // The path is taken, so this name and builder are dropped and the caller gets the template
    // registered first.
    const Template* second = Template::Register("Tests/Crate", "Other",
                                                [](Transform* p) { return SceneObject::Create("Other", p); });
    EXPECT_EQ(first, second);
    EXPECT_EQ(Template::Find("Tests/Crate"), first);
    EXPECT_EQ(first->Name(), "Crate");
    // An unknown path yields null, which callers have to check for.
    EXPECT_EQ(Template::Find("Tests/Missing"), nullptr);
}

} // namespace
