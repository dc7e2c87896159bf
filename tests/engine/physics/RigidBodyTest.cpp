/*
 * Steps a real engine at a fixed 0.02 s and checks how rigid bodies move, collide and report it.
 * Tests build scene objects, advance them through Step, then read positions and velocities or the
 * notices that a Tally on the object has gathered. A Tally hears only what happens while it is
 * attached, so it goes on before the steps that matter. Expected numbers are derived from the step
 * length and the step counts, so they have to change together with kStep.
 */
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerContact.h"
#include "support/EngineOnlyFixture.h"

namespace {
using namespace engine;

/// Counts the contact notices of its object and keeps the last collision.
class Tally : public Component {
public:
    std::vector<std::string> heard;
    Collision last;

protected:
    void OnCollisionEnter(const Collision& c) override { Keep("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override {
        // Runs of stays collapse into one entry, so whole lists can be compared without knowing
        // how many steps a contact lasted.
        if (heard.empty() || heard.back() != "CollisionStay") heard.push_back("CollisionStay");
        // Updated even when the entry is collapsed, so after a long rest this holds the newest
        // contact and not the first one.
        last = c;
    }
    void OnCollisionExit(const Collision& c) override { Keep("CollisionExit", c); }
    void OnTriggerEnter(const TriggerContact&) override { heard.push_back("TriggerEnter"); }
    void OnTriggerExit(const TriggerContact&) override { heard.push_back("TriggerExit"); }

private:
    void Keep(const char* what, const Collision& c) {
        heard.push_back(what);
        last = c;
    }
};

class RigidBodies : public testsupport::EngineOnlyFixture {
protected:
    static constexpr float kStep = 0.02f;
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Step(kStep);
    }
    /// A road slab whose top face is at y = 0.
    SceneObject* Road() {
        SceneObject* road = SceneObject::Create("Road");
        road->GetTransform().SetPosition({0, -0.5f, 0});
        road->AddComponent<BoxCollider>()->SetSize({10, 1, 30});
        road->AddComponent<Tally>();
        return road;
    }
};

TEST_F(RigidBodies, FreeFallFollowsGravityAndKinematicIgnoresIt) {
    SceneObject* fallingObject = SceneObject::Create("Falling");
    auto* falling = fallingObject->AddComponent<RigidBody>();
    SceneObject* heldObject = SceneObject::Create("Held");
    auto* held = heldObject->AddComponent<RigidBody>();
    held->SetIsKinematic(true);
    // Fifty steps are one second. The expected fall is 9.81 * 0.0004 * 1275 ≈ 5.003, while the
    // exact parabola gives 4.905, so the 0.001 tolerance also pins the integration order.
    Step(50);
    // Semi-implicit Euler: after n steps y = -g dt² n(n+1)/2.
    EXPECT_NEAR(falling->Position().y, -9.81f * kStep * kStep * 50 * 51 / 2, 1e-3f);
    EXPECT_NEAR(falling->Velocity().y, -9.81f, 1e-3f);
    EXPECT_EQ(held->Position(), glm::vec3(0.0f));

    falling->SetUseGravity(false);
    // Replaces the fall speed of 9.81 left from the first part; otherwise the body would keep
    // sinking and the y check below would fail.
    falling->SetVelocity({1, 0, 0});
    falling->SetDrag(1.0f);
    const glm::vec3 before = falling->Position();
    Step(50);
    EXPECT_LT(falling->Velocity().x, 0.4f); // (1 - 0.02)^50 ≈ 0.36
    EXPECT_GT(falling->Velocity().x, 0.3f);
    EXPECT_NEAR(falling->Position().y, before.y, 1e-6f);
}

TEST_F(RigidBodies, ForcesAndTorquesLastOneStep) {
    SceneObject* o = SceneObject::Create("Body");
    auto* body = o->AddComponent<RigidBody>();
    body->SetUseGravity(false);
    body->SetAngularDrag(0.0f);
    body->SetMass(2.0f);
    body->AddForce({10, 0, 0});                    // 10 N on 2 kg for one step: +0.1 m/s
    body->AddForce({0, 4, 0}, ForceMode::Impulse); // +2 m/s at once
    // Only the impulse shows here; the plain force waits for the next step to be integrated.
    EXPECT_EQ(body->Velocity(), glm::vec3(0, 2, 0));
    // Taken directly as spin in radians per second: 2π is one turn per second, and with angular
    // drag off it holds for all 25 steps.
    body->AddTorque({0, 0, 2 * 3.14159265f}, ForceMode::VelocityChange);
    Step(1);
    EXPECT_NEAR(body->Velocity().x, 0.1f, 1e-5f);
    // Twenty-five steps now make 0.5 s. A force that stayed on would have reached 25 * 0.1 = 2.5
    // m/s, so an unchanged 0.1 shows it was dropped.
    Step(24);
    EXPECT_NEAR(body->Velocity().x, 0.1f, 1e-5f);
    // Half a turn about z after 0.5 s at one turn per second.
    EXPECT_NEAR(std::abs(glm::dot(o->GetTransform().Right(), glm::vec3(-1, 0, 0))), 1.0f, 0.02f);
}

TEST_F(RigidBodies, DebrisFallsAndRestsOnTheRoad) {
    struct Case {
        const char* what;
        bool box;
        glm::vec3 velocity;
        glm::vec3 spin;
        glm::quat rotation;
    } cases[] = {
        {"sphere dropped", false, {0, 0, 0}, {0, 0, 0}, {1, 0, 0, 0}},
        {"box dropped flat", true, {0, 0, 0}, {0, 0, 0}, {1, 0, 0, 0}},
        {"box flung and spinning",
         true,
         {1.5f, 4, -1},
         {7, -4, 9},
         glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3)))},
        {"sphere flung sideways", false, {-2, 2, 3}, {3, 3, 3}, {1, 0, 0, 0}},
    };
    SceneObject* road = Road();
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        road->GetComponent<Tally>()->heard.clear();
        SceneObject* piece = SceneObject::Create("Piece");
        piece->GetTransform().SetPositionAndRotation({0, 3, 0}, c.rotation);
        auto* body = piece->AddComponent<RigidBody>();
        body->SetVelocity(c.velocity);
        body->SetAngularVelocity(c.spin);
        Collider* shape = nullptr;
        if (c.box) {
            auto* box = piece->AddComponent<BoxCollider>();
            box->SetSize({0.5f, 0.5f, 0.5f});
            shape = box;
        } else {
            auto* sphere = piece->AddComponent<SphereCollider>();
            sphere->SetRadius(0.25f);
            shape = sphere;
        }
        auto* tally = piece->AddComponent<Tally>();

        Step(250); // 5 s
        // Bounds give the lowest point for a sphere and for a box resting on any face, which the
        // centre position would not.
        const Bounds b = shape->WorldBounds();
        EXPECT_GT(b.min.y, -0.03f) << "sank into the road";
        EXPECT_LT(b.min.y, 0.03f) << "floats above the road";
        EXPECT_LT(glm::length(body->Velocity()), 0.05f);
        EXPECT_LT(glm::length(body->AngularVelocity()), 0.05f);
        ASSERT_FALSE(tally->heard.empty());
        EXPECT_EQ(tally->heard.front(), "CollisionEnter");
        // Ending on a stay means the piece is still in contact; bounces in between may add exits
        // and enters without failing the test.
        EXPECT_EQ(tally->heard.back(), "CollisionStay");
        EXPECT_EQ(tally->last.other, road->GetComponent<BoxCollider>());
        EXPECT_NEAR(tally->last.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(tally->last.point.y, 0.0f, 0.03f);
        // The road hears the same contact from its side, normal pointing into the piece's way.
        EXPECT_EQ(road->GetComponent<Tally>()->heard.front(), "CollisionEnter");
        EXPECT_EQ(road->GetComponent<Tally>()->last.rigidBody, body);
        EXPECT_NEAR(road->GetComponent<Tally>()->last.normal.y, -1.0f, 1e-4f);

        // Destroying the touching piece must end the contact without another step, and it clears
        // the road for the next case.
        SceneObject::DestroyImmediate(piece);
        EXPECT_EQ(road->GetComponent<Tally>()->heard.back(), "CollisionExit");
    }
}

TEST_F(RigidBodies, DebrisStopsOnKinematicButNotOnTriggers) {
    SceneObject* platform = SceneObject::Create("Platform");
    platform->AddComponent<RigidBody>()->SetIsKinematic(true);
    platform->AddComponent<BoxCollider>()->SetSize({4, 1, 4});
    SceneObject* mist = SceneObject::Create("Mist");
    mist->GetTransform().SetPosition({0, 2, 0});
    auto* mistBox = mist->AddComponent<BoxCollider>();
    mistBox->SetSize({4, 1, 4});
    mistBox->SetIsTrigger(true);

    SceneObject* piece = SceneObject::Create("Piece");
    // The mist fills y 1.5 to 2.5, between this start at 4 and the platform top at 0.5, so the
    // piece has to fall through it.
    piece->GetTransform().SetPosition({0, 4, 0});
    piece->AddComponent<RigidBody>();
    piece->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* tally = piece->AddComponent<Tally>();
    Step(150);
    // Rest height is the platform top 0.5 plus the radius 0.25.
    EXPECT_NEAR(piece->GetTransform().Position().y, 0.75f, 0.02f);
    // Tally records no trigger stays and merges collision stays, hence four entries; a bounce
    // would add a CollisionExit.
    EXPECT_EQ(tally->heard,
              (std::vector<std::string>{"TriggerEnter", "TriggerExit", "CollisionEnter", "CollisionStay"}));
}

TEST_F(RigidBodies, TurningATriggerSolidEndsOneContactAndStartsTheOther) {
    SceneObject* wall = SceneObject::Create("Wall");
    auto* box = wall->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetIsTrigger(true);
    SceneObject* piece = SceneObject::Create("Piece");
    // The sphere's bottom is at 0.85 and the box top at 1, an overlap of 0.15 whose shortest way
    // out is up.
    piece->GetTransform().SetPosition({0, 1.1f, 0});
    auto* body = piece->AddComponent<RigidBody>();
    body->SetUseGravity(false);
    piece->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* tally = piece->AddComponent<Tally>();
    Step();
    // Nothing has moved: the overlap continues and only its kind changes, so the trigger exit must
    // come before the collision enter.
    box->SetIsTrigger(false);
    Step();
    EXPECT_EQ(tally->heard, (std::vector<std::string>{"TriggerEnter", "TriggerExit", "CollisionEnter"}));
    EXPECT_NEAR(piece->GetTransform().Position().y, 1.25f, 1e-4f); // pushed out through the top
}

TEST_F(RigidBodies, SameInputsGiveTheSameSimulation) {
    auto run = [this] {
        // Dropped first because the assignment alone would build the new engine before destroying
        // the old one, leaving two alive for a moment.
        engine.reset();
        engine = std::make_unique<Engine>();
        Road();
        std::vector<RigidBody*> bodies;
        for (int i = 0; i < 12; ++i) {
            SceneObject* piece = SceneObject::Create("Piece");
            piece->GetTransform().SetPosition({i * 0.3f - 1.5f, 2 + i * 0.2f, 0});
            auto* body = piece->AddComponent<RigidBody>();
            body->SetVelocity({std::sin(i * 1.3f) * 4, 3, std::cos(i * 0.7f) * 4});
            body->SetAngularVelocity({i, -i, 2});
            if (i % 2)
                piece->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.3f));
            else
                piece->AddComponent<SphereCollider>()->SetRadius(0.2f);
            bodies.push_back(body);
        }
        Step(120);
        // Copied out as plain floats, since the body pointers belong to an engine that the next
        // run destroys.
        std::vector<float> state;
        for (auto* b : bodies) {
            const glm::vec3 p = b->Position();
            const glm::quat q = b->Rotation();
            state.insert(state.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return state;
    };
    // Compared exactly, with no tolerance: 12 bodies of 7 floats each must be equal, so results
    // that depended on addresses or on leftovers of the earlier engine would show up.
    EXPECT_EQ(run(), run());
}

} // namespace
