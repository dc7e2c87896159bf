/*
 * Tests ray queries against boxes and spheres, and checks trigger notices against a brute-force
 * overlap test. The ray tests put down a few colliders and compare each hit with values worked out
 * by hand. The notice test moves 150 objects for 120 steps; a component on each keeps a set of
 * current contacts built from enter, stay and exit calls, and after each step that set must equal
 * the one found by comparing the pairs directly.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerContact.h"
#include "support/EngineOnlyFixture.h"

namespace {
using namespace engine;

class Raycasts : public testsupport::EngineOnlyFixture {
protected:
    // An edge of 2 puts the faces 1 from the centre, so a ray from the origin along z meets a box
    // at z = 5 after 4.
    BoxCollider* Box(const char* name, glm::vec3 at, int layer, bool trigger = false) {
        SceneObject* o = SceneObject::Create(name);
        o->GetTransform().SetPosition(at);
        o->SetLayer(layer);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize({2, 2, 2});
        box->SetIsTrigger(trigger);
        return box;
    }
};

TEST_F(Raycasts, NearestHitOnTheMaskedLayers) {
    BoxCollider* near = Box("Near", {0, 0, 5}, 0);
    BoxCollider* far = Box("Far", {0, 0, 10}, 3);
    BoxCollider* mist = Box("Mist", {0, 0, 2}, 0, true);

    // The boxes stand in line at distances 1 (a trigger), 4, and 9 (on layer 3), so the mask, the
    // trigger setting and the reach decide which one is hit. A limit equal to the distance still
    // hits: 9 reaches the far box and 8.5 does not.
    struct Case {
        const char* what;
        int mask;
        QueryTriggers triggers;
        float maxDistance;
        Collider* expected;
        float distance;
    } cases[] = {
        {"everything", Physics::AllLayers, QueryTriggers::Collide, 100, mist, 1},
        {"no triggers", Physics::AllLayers, QueryTriggers::Ignore, 100, near, 4},
        {"layer 3 only", 1 << 3, QueryTriggers::Collide, 100, far, 9},
        {"other layers", 1 << 4 | 1 << 5, QueryTriggers::Collide, 100, nullptr, 0},
        {"too short", 1 << 3, QueryTriggers::Collide, 8.5f, nullptr, 0},
        {"exactly reaching", 1 << 3, QueryTriggers::Collide, 9, far, 9},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // The direction has length 3 on purpose: distances must still come back in world units,
        // not in multiples of the direction.
        const bool got = Physics::Raycast({0, 0, 0}, {0, 0, 3}, c.maxDistance, hit, c.mask, c.triggers);
        ASSERT_EQ(got, c.expected != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider, c.expected);
        EXPECT_EQ(hit.transform, &c.expected->GetTransform());
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-5f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-6f);
    }
}

TEST_F(Raycasts, TurnedScaledShapesAndRaysFromInside) {
    SceneObject* o = SceneObject::Create("Turned");
    // Turned by 45 degrees about y, the box reaches sqrt(2) toward the origin instead of 1, so the
    // ray travels about 3.586.
    o->GetTransform().SetPositionAndRotation({5, 0, 0}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    o->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    SceneObject* ball = SceneObject::Create("Ball");
    ball->GetTransform().SetPosition({0, 6, 0});
    ball->GetTransform().SetLocalScale(2.0f);
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->SetRadius(0.5f);
    ball->AddComponent<RigidBody>()->SetIsKinematic(true);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, hit));
    EXPECT_NEAR(hit.distance, 5 - std::sqrt(2.0f), 1e-4f); // a corner faces the ray
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, 100, hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-5f); // radius 0.5 scaled by 2
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-5f);
    EXPECT_EQ(hit.rigidBody, ball->GetComponent<RigidBody>());
    // A ray that starts inside a shape does not hit it, only what lies beyond.
    EXPECT_FALSE(Physics::Raycast({5, 0, 0}, {1, 0, 0}, 100, hit));
    // A zero direction gives no line to follow and counts as a miss.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100, hit));
    // An inactive object drops out of queries at once, with no physics step in between.
    ball->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, 100, hit));
}

/// Remembers which colliders its object currently touches, from the notices alone.
class Touches : public Component {
public:
    // Filled and emptied by enter and exit; the test itself also clears it when it switches the
    // object on or off.
    std::set<const Collider*> now;
    // Turns false for good at the first notice out of order: a second enter for a collider already
    // held, or a stay or exit without an enter.
    bool consistent = true;

protected:
    void OnTriggerEnter(const TriggerContact& t) override { consistent &= now.insert(t.other).second; }
    void OnTriggerStay(const TriggerContact& t) override { consistent &= now.count(t.other) == 1; }
    void OnTriggerExit(const TriggerContact& t) override { consistent &= now.erase(t.other) == 1; }
};

TEST(BroadPhase, FindsExactlyTheOverlappingPairsAsThingsMove) {
    // A crowd-like swarm of trigger spheres moving through static boxes, some leaving and coming
    // back as pooled objects do; the notices must always describe exactly the overlaps a
    // brute-force check finds, whichever axis the sweep uses.
    Engine engine;
    // The fixed seed repeats the same layout and speeds, so a failure at a given step can be
    // reproduced.
    Random::InitState(7);
    struct Item {
        SceneObject* object;
        Touches* touches;
        glm::vec3 velocity;
        bool sphere;
        float radius;
        glm::vec3 half;
    };
    std::vector<Item> items;
    for (int i = 0; i < 150; ++i) {
        SceneObject* o = SceneObject::Create("Item");
        o->GetTransform().SetPosition(
            {Random::Range(-8.0f, 8.0f), Random::Range(-1.0f, 1.0f), Random::Range(-30.0f, 30.0f)});
        // Items 0, 5, 10 and so on are solid boxes without a body, 30 in all; the other 120 are
        // kinematic trigger spheres.
        Item it{o, nullptr, {}, i % 5 != 0, 0, {}};
        if (it.sphere) {
            auto* body = o->AddComponent<RigidBody>();
            body->SetIsKinematic(true);
            auto* s = o->AddComponent<SphereCollider>();
            it.radius = Random::Range(0.2f, 1.0f);
            s->SetRadius(it.radius);
            s->SetIsTrigger(true);
            it.velocity = {Random::Range(-0.3f, 0.3f), 0, Random::Range(-0.2f, 0.6f)};
        } else {
            auto* b = o->AddComponent<BoxCollider>();
            // Kept as half edges because the overlap check clamps with them, while SetSize takes
            // full edges.
            it.half = {Random::Range(0.5f, 6.0f), 0.5f, Random::Range(0.5f, 3.0f)};
            b->SetSize(it.half * 2.0f);
        }
        it.touches = o->AddComponent<Touches>();
        items.push_back(it);
    }
    auto overlap = [](const Item& a, const Item& b) {
        const glm::vec3 pa = a.object->GetTransform().Position();
        const glm::vec3 pb = b.object->GetTransform().Position();
        if (!a.object->ActiveInHierarchy() || !b.object->ActiveInHierarchy()) return false;
        // Strictly less, so spheres that merely touch are not expected to pair.
        if (a.sphere && b.sphere) return glm::length(pa - pb) < a.radius + b.radius;
        if (!a.sphere && !b.sphere) return false; // two solids never pair
        // Sorts a mixed pair into sphere and box, so one test serves whichever way round the items
        // come.
        const Item& s = a.sphere ? a : b;
        const Item& x = a.sphere ? b : a;
        const glm::vec3 ps = s.object->GetTransform().Position();
        const glm::vec3 px = x.object->GetTransform().Position();
        // The box's nearest point to the sphere's centre, found by clamping the offset between
        // them. The boxes are never turned, so no rotation is needed. With half 2 on x and the
        // centre 3 away on x alone, the offset clamps to 2 and leaves a distance of 1.
        const glm::vec3 q = glm::clamp(ps - px, -x.half, x.half) + px;
        return glm::length(ps - q) < s.radius;
    };
    for (int step = 0; step < 120; ++step) {
        // Swing the swarm sideways halfway through so the sweep has reason to change axis.
        const float swing = step > 60 ? 40.0f : 1.0f;
        for (auto& it : items)
            if (it.sphere) {
                auto* body = it.object->GetComponent<RigidBody>();
                glm::vec3 v = it.velocity;
                // Up to step 60 a sphere moves at most 0.03 on x per step; from then on up to 1.2,
                // far more than the 0.06 it can move on z.
                v.x *= swing;
                body->MovePosition(body->Position() + v * 0.1f);
            }
        // On steps divisible by 3, the spheres whose index matches the step modulo 7 are switched
        // on or off. At step 9 these are 2, 9, 16 and so on, and the same group comes round again
        // 21 steps later.
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].sphere && i % 7 == static_cast<std::size_t>(step % 7) && step % 3 == 0) {
                SceneObject* o = items[i].object;
                o->SetActive(!o->ActiveSelf());
                items[i].touches->now.clear(); // an inactive object hears nothing, so forget
            }
        engine.Step(0.02f);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Checked apart from the set, because a repeated enter would leave the set looking
            // right.
            ASSERT_TRUE(items[i].touches->consistent);
            std::set<const Collider*> expected;
            // Each item is held against all the others, so both partners of a pair must have been
            // told. An item switched off expects an empty set, and its former neighbours must have
            // heard an exit.
            for (std::size_t j = 0; j < items.size(); ++j)
                if (i != j && overlap(items[i], items[j])) expected.insert(items[j].object->GetComponent<Collider>());
            ASSERT_EQ(items[i].touches->now, expected) << "item " << i << " at step " << step;
        }
    }
}

} // namespace
