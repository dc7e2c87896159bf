/*
 * Checks the arithmetic of transform trees: how local position, rotation and scale combine down
 * the parent chain, and what happens to them when a node gets a new parent. Expected values are
 * small enough to work out by hand and are compared with a tolerance. The last test deals with the
 * cached world values, reading them before each change so that a cache left out of date would give
 * a wrong answer.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "support/EngineOnlyFixture.h"

namespace {
using engine::SceneObject;
using engine::Transform;

// An absolute bound, used for the distance between two points and for how far the dot product of
// two rotations may be from 1.
constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b) {
    if (glm::length(a - b) <= kTol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}
::testing::AssertionResult Near(const glm::quat& a, const glm::quat& b) {
    // q and -q are the same rotation.
    if (std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= kTol) return ::testing::AssertionSuccess();
    // Prints the signed dot product, so a value near 0 shows rotations that lie far apart.
    return ::testing::AssertionFailure() << "rotations differ (dot " << glm::dot(a, b) << ")";
}

// A turn about +Y. Yaw(90) takes +Z to +X and +X to -Z, which the expected positions below build
// on.
glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

using TransformTest = testsupport::EngineOnlyFixture;

TEST_F(TransformTest, WorldPlacementComposesTheParentChain) {
    auto* root = SceneObject::Create("root");
    auto* mid = SceneObject::Create("mid", &root->GetTransform());
    auto* leaf = SceneObject::Create("leaf", &mid->GetTransform());
    Transform& r = root->GetTransform();
    Transform& m = mid->GetTransform();
    Transform& l = leaf->GetTransform();

    r.SetLocalPosition({10, 0, 0});
    r.SetLocalRotation(Yaw(90)); // +Z turns to +X
    r.SetLocalScale(2.0f);
    m.SetLocalPosition({0, 0, 1});
    l.SetLocalPosition({0, 1, 0});

    // Scale comes first, then rotation, then translation: (0, 0, 1) is scaled to (0, 0, 2), turned
    // to (2, 0, 0) and moved by 10 to (12, 0, 0).
    EXPECT_TRUE(Near(m.Position(), {12, 0, 0}));
    // In the root's space the leaf is at (0, 1, 1), which becomes (0, 2, 2), then (2, 2, 0), then
    // (12, 2, 0).
    EXPECT_TRUE(Near(l.Position(), {12, 2, 0}));
    EXPECT_TRUE(Near(l.Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(l.LossyScale(), {2, 2, 2}));

    // Moving an ancestor after the leaf's placement was read must show in the leaf.
    r.SetLocalPosition({0, 0, 0});
    EXPECT_TRUE(Near(l.Position(), {2, 2, 0}));
    m.SetLocalPosition({0, 0, 2});
    r.SetLocalRotation(Yaw(0));
    // Without the turn, (0, 1, 2) is only doubled.
    EXPECT_TRUE(Near(l.Position(), {0, 2, 4}));

    l.SetPosition({1, 1, 1});
    EXPECT_TRUE(Near(l.Position(), {1, 1, 1}));
    // Setting a world position solves for the local one: (1, 1, 1) halved by the root's scale is
    // (0.5, 0.5, 0.5), and mid's offset of 2 along z leaves -1.5.
    EXPECT_TRUE(Near(l.LocalPosition(), {0.5f, 0.5f, -1.5f}));
    EXPECT_TRUE(Near(r.InverseTransformPoint(r.TransformPoint({3, 4, 5})), {3, 4, 5}));

    l.SetRotation(Yaw(30));
    EXPECT_TRUE(Near(l.Rotation(), Yaw(30)));
}

// One new parent placement together with the choice of what reparenting keeps: the child's world
// placement or its local values.
struct ReparentCase {
    const char* name;
    glm::vec3 parentPosition;
    float parentYaw;
    float parentScale;
    bool keepWorld;
    friend void PrintTo(const ReparentCase& c, std::ostream* os) { *os << c.name; }
};

class TransformReparent : public testsupport::EngineOnlyFixture, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(TransformReparent, KeepsWorldOrLocalPlacement) {
    const ReparentCase& c = GetParam();
    auto* oldParent = SceneObject::Create("old");
    oldParent->GetTransform().SetLocalPosition({0, 5, 0});
    // The old parent is moved and turned, so the child's world and local values differ and keeping
    // the wrong one is noticed.
    oldParent->GetTransform().SetLocalRotation(Yaw(45));
    auto* newParent = SceneObject::Create("new");
    newParent->GetTransform().SetLocalPosition(c.parentPosition);
    newParent->GetTransform().SetLocalRotation(Yaw(c.parentYaw));
    newParent->GetTransform().SetLocalScale(c.parentScale);
    auto* child = SceneObject::Create("child", &oldParent->GetTransform());
    Transform& t = child->GetTransform();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalRotation(Yaw(10));

    // Read before the move, since afterwards the old parent no longer has a part in the result.
    const glm::vec3 worldBefore = t.Position();
    const glm::quat rotBefore = t.Rotation();
    const glm::vec3 localBefore = t.LocalPosition();
    const glm::quat localRotBefore = t.LocalRotation();

    t.SetParent(&newParent->GetTransform(), c.keepWorld);
    ASSERT_EQ(t.Parent(), &newParent->GetTransform());
    ASSERT_EQ(oldParent->GetTransform().ChildCount(), 0u);
    if (c.keepWorld) {
        EXPECT_TRUE(Near(t.Position(), worldBefore));
        EXPECT_TRUE(Near(t.Rotation(), rotBefore));
        // The child had world scale 1, so under a parent scaled by 2 its local scale must have
        // become 0.5.
        EXPECT_TRUE(Near(t.LossyScale(), {1, 1, 1}));
    } else {
        EXPECT_TRUE(Near(t.LocalPosition(), localBefore));
        EXPECT_TRUE(Near(t.LocalRotation(), localRotBefore));
        // With the local values kept, the world position follows from the new parent alone.
        EXPECT_TRUE(Near(t.Position(), newParent->GetTransform().TransformPoint(localBefore)));
    }

    // And back out to the root.
    const glm::vec3 worldNow = t.Position();
    const glm::vec3 localNow = t.LocalPosition();
    t.SetParent(nullptr, c.keepWorld);
    EXPECT_EQ(t.Parent(), nullptr);
    // Without a parent, local and world position are the same, so keeping the local values puts
    // the child at localNow in the world.
    EXPECT_TRUE(Near(t.Position(), c.keepWorld ? worldNow : localNow));
}

// The identity cases show the bare rule; the others add an offset, a turn and a scale that must be
// divided out when the world placement is kept.
INSTANTIATE_TEST_SUITE_P(Cases, TransformReparent,
                         ::testing::Values(ReparentCase{"IdentityKeepWorld", {0, 0, 0}, 0, 1, true},
                                           ReparentCase{"IdentityKeepLocal", {0, 0, 0}, 0, 1, false},
                                           ReparentCase{"MovedKeepWorld", {4, -2, 7}, 0, 1, true},
                                           ReparentCase{"MovedKeepLocal", {4, -2, 7}, 0, 1, false},
                                           ReparentCase{"TurnedScaledKeepWorld", {4, -2, 7}, 90, 2, true},
                                           ReparentCase{"TurnedScaledKeepLocal", {4, -2, 7}, 90, 2, false},
                                           ReparentCase{"HalfScaleKeepWorld", {-3, 0, 0}, -135, 0.5f, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(TransformTest, ChildrenKeepTheirOrderAndFindSearchesDepthFirst) {
    auto* root = SceneObject::Create("root");
    auto* a = SceneObject::Create("a", &root->GetTransform());
    auto* b = SceneObject::Create("b", &root->GetTransform());
    auto* deep = SceneObject::Create("deep", &a->GetTransform());
    // Only direct children count; deep belongs to a.
    ASSERT_EQ(root->GetTransform().ChildCount(), 2u);
    EXPECT_EQ(root->GetTransform().Child(0), &a->GetTransform());
    EXPECT_EQ(root->GetTransform().Child(1), &b->GetTransform());
    // Find reaches below the direct children, here through a.
    EXPECT_EQ(root->GetTransform().Find("deep"), &deep->GetTransform());
    EXPECT_TRUE(deep->GetTransform().IsChildOf(root->GetTransform()));
    EXPECT_EQ(deep->GetTransform().Root(), &root->GetTransform());

    a->GetTransform().SetParent(&b->GetTransform());
    // a leaves the old parent's list as it joins the new one, so root keeps only b.
    EXPECT_EQ(root->GetTransform().ChildCount(), 1u);
    EXPECT_EQ(b->GetTransform().Child(0), &a->GetTransform());
}

TEST_F(TransformTest, LookRotationPointsForwardAlongTheDirection) {
    // Straight up and straight down are included because there the direction is parallel to the Y
    // axis, and a cross product with it gives no sideways axis.
    const glm::vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 1, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const auto& d : dirs) {
        const glm::quat q = engine::LookRotation(d);
        EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), glm::normalize(d))) << d.x << " " << d.y << " " << d.z;
    }
    // A zero vector has no direction and cannot be normalized; the result is the identity
    // rotation.
    EXPECT_TRUE(Near(engine::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0)));
}

} // namespace

namespace {
// The world placement is cached per node; every change above a node, in any order of reading,
// must reach what it reports.
TEST_F(TransformTest, CachedWorldPlacementFollowsEveryChangeAbove) {
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B", &a->GetTransform());
    SceneObject* c = SceneObject::Create("C", &b->GetTransform());
    Transform& ta = a->GetTransform();
    Transform& tb = b->GetTransform();
    Transform& tc = c->GetTransform();
    tb.SetLocalPosition({0, 0, 2});
    tc.SetLocalPosition({1, 0, 0});
    // Read each derived value once so every cache is filled, then change the root.
    auto readAll = [&] {
        (void)tc.Position();
        (void)tc.Rotation();
        (void)tc.InverseTransformPoint({0, 0, 0});
        (void)tb.Rotation();
    };
    readAll();
    ta.SetLocalRotation(Yaw(90));
    EXPECT_TRUE(Near(tc.Rotation(), Yaw(90)));
    // C is at (1, 0, 2) in A's space, and a yaw of 90 takes x to -z and z to x, giving (2, 0, -1).
    EXPECT_TRUE(Near(tc.Position(), {2, 0, -1}));
    EXPECT_TRUE(Near(tc.InverseTransformPoint({2, 0, -1}), {0, 0, 0}));

    // Only the rotation read, then the middle moved: the position must still follow.
    (void)tc.Rotation();
    // Rotation and position may be brought up to date separately, so reading one must not mark the
    // other as current. C is now at (1, 0, 4) in A's space, hence (4, 0, -1).
    tb.SetLocalPosition({0, 0, 4});
    EXPECT_TRUE(Near(tc.Position(), {4, 0, -1}));
    readAll();
    ta.SetLocalScale(2.0f);
    // Doubling the root's scale doubles (4, 0, -1), and the inverse below has to follow it too.
    EXPECT_TRUE(Near(tc.Position(), {8, 0, -2}));
    EXPECT_TRUE(Near(tc.InverseTransformPoint({8, 0, -2}), {0, 0, 0}));

    // World setters under a turned parent go through the cached inverses.
    readAll();
    tc.SetPosition({0, 5, 0});
    tc.SetRotation(Yaw(30));
    EXPECT_TRUE(Near(tc.Position(), {0, 5, 0}));
    EXPECT_TRUE(Near(tc.Rotation(), Yaw(30)));
    ta.SetLocalRotation(Yaw(0));
    // The world yaw of 30 was stored under a parent turned by 90, so the local yaw is -60, and
    // that is what remains when the parent's turn is removed.
    EXPECT_TRUE(Near(tc.Rotation(), Yaw(-60)));

    // A new parent invalidates everything below.
    ta.SetLocalRotation(Yaw(90));
    readAll();
    EXPECT_TRUE(Near(tc.Rotation(), Yaw(30)));
    // Keeps B's local values, so the turn and scale of A drop out of everything below B.
    tb.SetParent(nullptr, false);
    EXPECT_TRUE(Near(tc.Rotation(), Yaw(-60)));
    // B has no scale of its own, so its position plus its rotation applied to C's offset is the
    // whole sum.
    EXPECT_TRUE(Near(tc.Position(), tb.LocalPosition() + tb.LocalRotation() * tc.LocalPosition()));
}
} // namespace
