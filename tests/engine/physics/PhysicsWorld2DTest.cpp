/*
 * Tests the 2D physics: how bodies move under forces, which notices triggers and collisions send,
 * and how deep and in what direction shapes touch. The contact tests share one log: Listen puts an
 * Ear2D on an object, each notice it hears is appended under the object's name, and Phases picks
 * out one object's sequence. Steps have a fixed length of 0.02 s, so positions and notices can be
 * worked out by hand. The shape test at the end needs no engine and calls the contact function
 * directly.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/Shape2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerContact.h"
#include "engine/physics/TriggerContact2D.h"
#include "support/EngineOnlyFixture.h"

namespace {
using namespace engine;

struct Heard {
    std::string who;
    std::string what;
    std::string other;
    // Stays zero for trigger notices; only the collision ones fill it in.
    glm::vec2 normal{0.0f};
};

/// Writes every 2D notice (and any 3D trigger notice) its object receives into a shared list.
class Ear2D : public Component {
public:
    // Belongs to the test, not to this component. Listen sets it right after adding the component,
    // as it must be there before the first notice arrives.
    std::vector<Heard>* log = nullptr;
    // Optional hook, run once the enter is already in the log; an empty one is skipped.
    std::function<void(const TriggerContact2D&)> onTriggerEnter;

protected:
    void OnTriggerEnter2D(const TriggerContact2D& t) override {
        Add("TriggerEnter", t.other);
        if (onTriggerEnter) onTriggerEnter(t);
    }
    void OnTriggerStay2D(const TriggerContact2D& t) override { Add("TriggerStay", t.other); }
    void OnTriggerExit2D(const TriggerContact2D& t) override { Add("TriggerExit", t.other); }
    void OnCollisionEnter2D(const Collision2D& c) override { Add("CollisionEnter", c.other, c.normal); }
    void OnCollisionStay2D(const Collision2D& c) override { Add("CollisionStay", c.other, c.normal); }
    void OnCollisionExit2D(const Collision2D& c) override { Add("CollisionExit", c.other, c.normal); }
    // A 3D notice is logged with its own phase name and no partner, so it upsets both the expected
    // sequence and the partner check of a 2D test.
    void OnTriggerEnter(const TriggerContact&) override { log->push_back({Owner().Name(), "3D", ""}); }

private:
    void Add(const char* what, Collider2D* other, glm::vec2 normal = glm::vec2(0.0f)) {
        log->push_back({Owner().Name(), what, other->Owner().Name(), normal});
    }
};

/// Moves its kinematic 2D body a fixed distance every physics step.
class Walker2D : public Component {
public:
    glm::vec2 stepBy{0.0f};

protected:
    void OnPhysicsStep() override {
        // The object needs a RigidBody2D too. Starting from the body's current position each time
        // gives a constant speed: 0.5 per step of 0.02 s is 25 units a second.
        auto* body = GetComponent<RigidBody2D>();
        body->MovePosition(body->Position() + stepBy);
    }
};

class Physics2D : public testsupport::EngineOnlyFixture {
protected:
    static constexpr float kStep = 0.02f;

    Ear2D* Listen(SceneObject* o) {
        auto* ear = o->AddComponent<Ear2D>();
        ear->log = &log;
        return ear;
    }
    // Keeps the order in which the notices arrived, which the sequence checks rely on.
    std::vector<std::string> Phases(const std::string& who) const {
        std::vector<std::string> out;
        for (auto& h : log)
            if (h.who == who) out.push_back(h.what);
        return out;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Step(kStep);
    }
    PhysicsWorld2D& World() { return engine->Physics2D(); }

    std::vector<Heard> log;
};

TEST_F(Physics2D, BodiesIntegrateInTheirPlane) {
    SceneObject* o = SceneObject::Create("Body");
    o->GetTransform().SetPosition({0, 0, 5});
    auto* body = o->AddComponent<RigidBody2D>();
    body->SetMass(2.0f);
    // Without angular drag the turn rate stays at 1 rad/s, so one step turns the body by 0.02.
    body->SetAngularDrag(0.0f);
    body->AddForce({10, 0});                      // continuous: 10 / 2 * 0.02 = 0.1 after the step
    body->AddForce({1, 0}, ForceMode2D::Impulse); // instant: 0.5 now
    body->AddTorque(2.0f, ForceMode2D::Impulse);  // instant: 1 rad/s
    EXPECT_FLOAT_EQ(body->Velocity().x, 0.5f);
    EXPECT_FLOAT_EQ(body->AngularVelocity(), 1.0f);

    Step();
    EXPECT_NEAR(body->Velocity().x, 0.6f, 1e-6f);
    EXPECT_NEAR(body->Velocity().y, -9.81f * kStep, 1e-6f);
    // The body moves with the velocity the step has just updated: 0.6 * 0.02 = 0.012, where the
    // earlier 0.5 would give 0.01. The same order makes the fall on y a full 9.81 * 0.02 * 0.02.
    EXPECT_NEAR(body->Position().x, 0.6f * kStep, 1e-6f);
    EXPECT_NEAR(body->Position().y, -9.81f * kStep * kStep, 1e-6f);
    EXPECT_FLOAT_EQ(o->GetTransform().Position().z, 5.0f);
    EXPECT_NEAR(body->Rotation(), kStep, 1e-6f);
    EXPECT_EQ(body->PendingForce(), glm::vec2(0.0f)); // forces last one step

    // Kinematic bodies ignore gravity and their velocity, and go where they are moved.
    body->SetIsKinematic(true);
    body->MovePosition({3, 4});
    // A single move has to last: over three steps neither gravity nor the velocity left from
    // before may shift the body.
    Step(3);
    EXPECT_EQ(body->Position(), glm::vec2(3, 4));
    EXPECT_FLOAT_EQ(o->GetTransform().Position().z, 5.0f);

    // A disabled body is out of the world.
    body->SetEnabled(false);
    EXPECT_EQ(World().BodyCount(), 0u);
}

TEST_F(Physics2D, TriggerEnterStayExitReachBothSidesAndNever3D) {
    SceneObject* gate = SceneObject::Create("Gate");
    auto* box = gate->AddComponent<BoxCollider2D>();
    box->SetSize({2, 4});
    box->SetIsTrigger(true);
    gate->AddComponent<SphereCollider>()->SetIsTrigger(true); // a 3D volume in the same place
    Listen(gate);

    SceneObject* ball = SceneObject::Create("Ball");
    ball->GetTransform().SetPosition({-2, 0, 0});
    ball->AddComponent<RigidBody2D>()->SetIsKinematic(true);
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    ball->AddComponent<Walker2D>()->stepBy = {0.5f, 0};
    Listen(ball);

    // The overlap holds at -1, -0.5, 0, 0.5 and 1, giving one enter and four stays. The exit comes
    // at 1.5, the sum of half the gate's width and the radius, where the shapes only touch.
    Step(8); // x: -1.5 ... 2.0; overlapping while |x| < 1.5
    const std::vector<std::string> expected = {"TriggerEnter", "TriggerStay", "TriggerStay",
                                               "TriggerStay",  "TriggerStay", "TriggerExit"};
    EXPECT_EQ(Phases("Gate"), expected);
    EXPECT_EQ(Phases("Ball"), expected);
    for (auto& h : log) EXPECT_EQ(h.other, h.who == "Gate" ? "Ball" : "Gate");
    EXPECT_EQ(World().ContactCount(), 0u);
}

TEST_F(Physics2D, DynamicBodyLandsOnSolidGroundAndHearsTheCollision) {
    SceneObject* ground = SceneObject::Create("Ground");
    ground->GetTransform().SetPosition({0, -1, 0});
    auto* floor = ground->AddComponent<BoxCollider2D>();
    floor->SetSize({10, 2}); // top at y = 0
    Listen(ground);

    SceneObject* ball = SceneObject::Create("Ball");
    ball->GetTransform().SetPosition({0, 2, 0});
    auto* body = ball->AddComponent<RigidBody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    Listen(ball);

    // The ball's lowest point starts 1.5 above the floor and needs about 0.55 s, some 28 steps, to
    // fall. The rest of the 120 steps let it settle with its centre one radius up.
    Step(120);
    EXPECT_NEAR(body->Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(body->Velocity().y, 0.0f, 0.25f);
    auto phases = Phases("Ball");
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.front(), "CollisionEnter");
    // Exactly one enter means the resting contact never broke and formed again.
    EXPECT_EQ(std::count(phases.begin(), phases.end(), "CollisionEnter"), 1);
    // Each notice to one side must have its counterpart on the other.
    EXPECT_EQ(Phases("Ground").size(), phases.size());
    for (auto& h : log) {
        // Each side's normal points from the other collider toward itself.
        const glm::vec2 expected = h.who == "Ball" ? glm::vec2(0, 1) : glm::vec2(0, -1);
        EXPECT_NEAR(h.normal.x, expected.x, 1e-4f);
        EXPECT_NEAR(h.normal.y, expected.y, 1e-4f);
    }

    // Taking the ground out ends the contact for both sides at once.
    log.clear();
    // No step runs before the checks, so the exits must be sent by the disabling itself.
    floor->SetEnabled(false);
    EXPECT_EQ(Phases("Ball"), std::vector<std::string>{"CollisionExit"});
    EXPECT_EQ(Phases("Ground"), std::vector<std::string>{"CollisionExit"});
    // These steps are 0.4 s of free fall, about 0.8 units, enough to take the centre from 0.5 to
    // below 0.
    Step(20);
    EXPECT_LT(body->Position().y, 0.0f); // nothing holds it any more
}

Shape2D Circle(glm::vec2 at, float radius) {
    Shape2D s;
    s.kind = Shape2D::Kind::Circle;
    s.center = at;
    s.radius = radius;
    return s;
}

// The half edges are measured along the box's own axes, two unit vectors at right angles, so
// turning a box changes only the axes. At 45 degrees they are about (0.707, 0.707) and (-0.707,
// 0.707).
Shape2D Box(glm::vec2 at, glm::vec2 half, float degrees = 0.0f) {
    Shape2D s;
    s.kind = Shape2D::Kind::Box;
    s.center = at;
    s.half = half;
    const float r = glm::radians(degrees);
    s.axis[0] = {std::cos(r), std::sin(r)};
    s.axis[1] = {-std::sin(r), std::cos(r)};
    return s;
}

TEST(Shape2D, ContactsOfCirclesAndTurnedBoxes) {
    const float diamondReach = std::sqrt(2.0f); // a unit half-edge square turned 45 degrees
    // Depth is the overlap along the normal. A circle centred inside the box at y = 0.8 is 0.2
    // below the top and has radius 0.5, so its depth is 0.7. The circle off the corner is 0.8 away
    // on both axes, about 1.13 in a straight line, so radius 1 misses although the bounds overlap.
    // The diamond's left corner lies at 0.9, which is 0.1 inside the square's side at 1.
    struct Case {
        const char* what;
        Shape2D a, b;
        bool touching;
        float depth;
        glm::vec2 normal; // from b toward a
    } cases[] = {
        {"circles overlapping", Circle({1.5f, 0}, 1), Circle({0, 0}, 1), true, 0.5f, {1, 0}},
        {"circles apart", Circle({2.5f, 0}, 1), Circle({0, 0}, 1), false, 0, {}},
        {"circle over a box edge", Circle({0, 1.8f}, 1), Box({0, 0}, {2, 1}), true, 0.2f, {0, 1}},
        {"circle centre inside a box", Circle({0, 0.8f}, 0.5f), Box({0, 0}, {2, 1}), true, 0.7f, {0, 1}},
        {"box under a circle", Box({0, 0}, {2, 1}), Circle({0, 1.8f}, 1), true, 0.2f, {0, -1}},
        {"circle off a box corner", Circle({2.8f, 1.8f}, 1), Box({0, 0}, {2, 1}), false, 0, {}},
        {"diamond into a square",
         Box({1 + diamondReach - 0.1f, 0}, {1, 1}, 45),
         Box({0, 0}, {1, 1}),
         true,
         0.1f,
         {1, 0}},
        {"diamond beside a square", Box({1 + diamondReach + 0.1f, 0}, {1, 1}, 45), Box({0, 0}, {1, 1}), false, 0, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Contact2D contact;
        ASSERT_EQ(ShapesContact2D(c.a, c.b, 0.0f, contact), c.touching);
        // Depth and normal are compared only for shapes that touch.
        if (!c.touching) continue;
        EXPECT_NEAR(contact.depth, c.depth, 1e-5f);
        EXPECT_NEAR(contact.normal.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(contact.normal.y, c.normal.y, 1e-5f);
    }
}

} // namespace
