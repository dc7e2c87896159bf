#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerContact.h"
#include "support/EngineOnlyFixture.h"

namespace {
using namespace engine;

struct Heard {
    std::string who;
    std::string what;
    std::string other;
    std::string tag;
    RigidBody* body;
    friend bool operator==(const Heard&, const Heard&) = default;
};

std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << h.who << " " << h.what << " " << h.other << " [" << h.tag << "]";
}

/// Writes every trigger notice its object receives into a shared list.
class Ear : public Component {
public:
    std::vector<Heard>* log = nullptr;
    std::function<void(const TriggerContact&)> onEnter;

protected:
    void OnTriggerEnter(const TriggerContact& t) override {
        Add("Enter", t);
        if (onEnter) onEnter(t);
    }
    void OnTriggerStay(const TriggerContact& t) override { Add("Stay", t); }
    void OnTriggerExit(const TriggerContact& t) override { Add("Exit", t); }

private:
    void Add(const char* what, const TriggerContact& t) {
        log->push_back({Owner().Name(), what, t.other->Owner().Name(), std::string(t.tag), t.rigidBody});
    }
};

/// Moves its body a fixed distance every physics step, the way a crowd is driven.
class Walker : public Component {
public:
    glm::vec3 stepBy{0.0f};

protected:
    void OnPhysicsStep() override {
        auto* body = GetComponent<RigidBody>();
        body->MovePosition(body->Position() + stepBy);
    }
};

class TriggerNotices : public testsupport::EngineOnlyFixture {
protected:
    static constexpr float kStep = 0.02f;

    SceneObject* Gate(const char* name, glm::vec3 at, glm::vec3 size = {4, 2, 1}) {
        SceneObject* o = SceneObject::Create(name);
        o->GetTransform().SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        Listen(o);
        return o;
    }
    SceneObject* Crowd(const char* name, glm::vec3 at, float radius = 0.5f) {
        SceneObject* o = SceneObject::Create(name);
        o->GetTransform().SetPosition(at);
        auto* body = o->AddComponent<RigidBody>();
        body->SetIsKinematic(true);
        auto* sphere = o->AddComponent<SphereCollider>();
        sphere->SetRadius(radius);
        sphere->SetIsTrigger(true);
        Listen(o);
        return o;
    }
    Ear* Listen(SceneObject* o) {
        auto* ear = o->AddComponent<Ear>();
        ear->log = &log;
        return ear;
    }
    std::vector<std::string> Phases(const std::string& who) const {
        std::vector<std::string> out;
        for (auto& h : log)
            if (h.who == who) out.push_back(h.what);
        return out;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Step(kStep);
    }

    std::vector<Heard> log;
};

TEST_F(TriggerNotices, EnterStayExitReachBothSidesInOrder) {
    Gate("Gate", {0, 0, 0});
    SceneObject* crowd = Crowd("Crowd", {0, 0, -2});
    crowd->GetComponent<RigidBody>()->SetVelocity({0, 0, 99}); // kinematic: velocity must not move it
    crowd->AddComponent<Walker>()->stepBy = {0, 0, 0.5f};

    Step(8); // z: -1.5 ... 2.0; overlapping while |z| < 1.0 (touching at exactly 1.0 is apart)
    const std::vector<std::string> expected = {"Enter", "Stay", "Stay", "Exit"};
    EXPECT_EQ(Phases("Gate"), expected);
    EXPECT_EQ(Phases("Crowd"), expected);
    for (auto& h : log) EXPECT_EQ(h.other, h.who == "Gate" ? "Crowd" : "Gate") << h;
    EXPECT_EQ(engine->Physics().ContactCount(), 0u);
}

TEST_F(TriggerNotices, ReachColliderObjectAndRigidBodyObject) {
    // The giant's layout: body on the root, the tagged collider on a child.
    SceneObject* giant = SceneObject::Create("Giant");
    auto* giantBody = giant->AddComponent<RigidBody>();
    giantBody->SetIsKinematic(true);
    Listen(giant);
    SceneObject* hitbox = SceneObject::Create("Hitbox", &giant->GetTransform());
    hitbox->SetTag("Enemy");
    hitbox->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    Listen(hitbox);
    SceneObject* crowd = Crowd("Crowd", {0, 0, 1.2f});

    Step();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], (Heard{"Hitbox", "Enter", "Crowd", "Untagged", crowd->GetComponent<RigidBody>()}));
    EXPECT_EQ(log[1], (Heard{"Giant", "Enter", "Crowd", "Untagged", crowd->GetComponent<RigidBody>()}));
    // The crowd's own object carries its body, so it hears once, with the tag and body of the other.
    EXPECT_EQ(log[2], (Heard{"Crowd", "Enter", "Hitbox", "Enemy", giantBody}));
}

TEST_F(TriggerNotices, KinematicMoveTriggersWithinTheSameStep) {
    Gate("Gate", {0, 0, 10});
    SceneObject* crowd = Crowd("Crowd", {0, 0, 0});
    auto* walker = crowd->AddComponent<Walker>();
    Step();
    ASSERT_TRUE(log.empty());

    walker->stepBy = {0, 0, 10};
    Step();
    EXPECT_EQ(crowd->GetTransform().Position().z, 10.0f);
    EXPECT_EQ(Phases("Gate"), std::vector<std::string>{"Enter"});
    EXPECT_EQ(Phases("Crowd"), std::vector<std::string>{"Enter"});
}

TEST_F(TriggerNotices, MovePositionOutsideThePhysicsStepWaitsForIt) {
    Gate("Gate", {0, 0, 10});
    SceneObject* crowd = Crowd("Crowd", {0, 0, 0});
    auto* body = crowd->GetComponent<RigidBody>();
    body->MovePosition({0, 0, 10});
    EXPECT_EQ(crowd->GetTransform().Position().z, 0.0f);
    Step();
    EXPECT_EQ(crowd->GetTransform().Position().z, 10.0f);
    EXPECT_EQ(Phases("Gate"), std::vector<std::string>{"Enter"});
}

TEST_F(TriggerNotices, LeavingTheWorldGivesExitAtOnce) {
    struct Case {
        const char* how;
        void (*leave)(SceneObject* crowd);
        bool crowdHearsExit; // its own components are still enabled when its collider goes
    } cases[] = {
        {"deactivate", [](SceneObject* c) { c->SetActive(false); }, false},
        {"disable collider", [](SceneObject* c) { c->GetComponent<SphereCollider>()->SetEnabled(false); }, true},
        // Disabled hooks run while the object is still whole, so its other components hear it.
        {"destroy now", [](SceneObject* c) { SceneObject::DestroyImmediate(c); }, true},
        {"deactivate parent", [](SceneObject* c) { c->GetTransform().Parent()->Object().SetActive(false); }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        log.clear();
        SceneObject* gate = Gate("Gate", {0, 0, 0});
        SceneObject* holder = SceneObject::Create("Holder");
        SceneObject* crowd = Crowd("Crowd", {0, 0, 0});
        crowd->GetTransform().SetParent(&holder->GetTransform());
        Step();
        ASSERT_EQ(log.size(), 2u);
        log.clear();

        c.leave(crowd);
        std::vector<std::string> expectedCrowd;
        if (c.crowdHearsExit) expectedCrowd.push_back("Exit");
        EXPECT_EQ(Phases("Gate"), std::vector<std::string>{"Exit"});
        EXPECT_EQ(Phases("Crowd"), expectedCrowd);
        EXPECT_EQ(engine->Physics().ContactCount(), 0u);

        log.clear();
        Step(3);
        EXPECT_TRUE(Phases("Gate").empty()); // nothing dangles into the next steps
        SceneObject::DestroyImmediate(gate);
        SceneObject::DestroyImmediate(holder);
    }
    EXPECT_EQ(engine->Physics().ColliderCount(), 0u);
}

TEST_F(TriggerNotices, ReactivatedColliderEntersAgain) {
    Gate("Gate", {0, 0, 0});
    SceneObject* crowd = Crowd("Crowd", {0, 0, 0});
    Step(2);
    crowd->SetActive(false);
    Step();
    crowd->SetActive(true);
    Step();
    EXPECT_EQ(Phases("Gate"), (std::vector<std::string>{"Enter", "Stay", "Exit", "Enter"}));
}

TEST_F(TriggerNotices, HandlerThatHidesItsOwnGateStopsFurtherNotices) {
    // A gate hides itself when a crowd passes; the crowd must still get a consistent pair of
    // notices whichever side heard first.
    for (bool gateFirst : {true, false}) {
        SCOPED_TRACE(gateFirst ? "gate registered first" : "crowd registered first");
        log.clear();
        SceneObject* crowd = nullptr;
        SceneObject* gate = nullptr;
        if (gateFirst) {
            gate = Gate("Gate", {0, 0, 0});
            crowd = Crowd("Crowd", {0, 0, 0});
        } else {
            crowd = Crowd("Crowd", {0, 0, 0});
            gate = Gate("Gate", {0, 0, 0});
        }
        gate->GetComponent<Ear>()->onEnter = [gate](const TriggerContact&) { gate->SetActive(false); };
        Step(3);
        const auto heard = Phases("Crowd");
        if (gateFirst)
            EXPECT_TRUE(heard.empty());
        else
            EXPECT_EQ(heard, (std::vector<std::string>{"Enter", "Exit"}));
        EXPECT_EQ(Phases("Gate"), std::vector<std::string>{"Enter"});
        SceneObject::DestroyImmediate(crowd);
        SceneObject::DestroyImmediate(gate);
    }
}

TEST_F(TriggerNotices, HandlerThatDestroysOtherObjectsNeverSeesThemAgain) {
    // Three crowds enter one gate in one step; the first enter destroys all of them.
    SceneObject* gate = Gate("Gate", {0, 0, 0});
    std::vector<Ref<SceneObject>> crowds = {Crowd("A", {-1, 0, 0}), Crowd("B", {0, 0, 0}), Crowd("C", {1, 0, 0})};
    gate->GetComponent<Ear>()->onEnter = [&crowds](const TriggerContact&) {
        for (auto& c : crowds) SceneObject::DestroyImmediate(c.Get());
    };
    Step(2);
    const auto gateHeard = Phases("Gate");
    EXPECT_EQ(gateHeard.front(), "Enter");
    // Each crowd that had entered gets its exit; no notice names a destroyed collider afterwards.
    int enters = 0, exits = 0;
    for (auto& h : log) {
        if (h.who != "Gate") continue;
        enters += h.what == "Enter";
        exits += h.what == "Exit";
    }
    EXPECT_EQ(enters, exits);
    EXPECT_EQ(engine->Physics().ContactCount(), 0u);
    EXPECT_EQ(engine->Physics().ColliderCount(), 1u);
}

TEST_F(TriggerNotices, PartsOfOneObjectOrOneBodyNeverMeet) {
    // A crowd with a second, solid collider on its object and a trigger on a child of its body.
    SceneObject* crowd = Crowd("Crowd", {0, 0, 0});
    crowd->AddComponent<BoxCollider>();
    SceneObject* part = SceneObject::Create("Part", &crowd->GetTransform());
    part->AddComponent<SphereCollider>()->SetIsTrigger(true);
    Listen(part);
    // A static child of a static parent is a separate collider and does meet it.
    SceneObject* tile = Gate("Tile", {0, 0, 10});
    SceneObject* marker = SceneObject::Create("Marker", &tile->GetTransform());
    marker->AddComponent<SphereCollider>()->SetIsTrigger(true);
    Step();
    EXPECT_TRUE(Phases("Crowd").empty());
    EXPECT_TRUE(Phases("Part").empty());
    EXPECT_EQ(Phases("Tile"), std::vector<std::string>{"Enter"});
}

TEST_F(TriggerNotices, BrokenPlacementMeetsNothing) {
    SceneObject* lost = Crowd("Lost", {0, 0, 0});
    Gate("Gate", {0, 0, 0});
    Crowd("Crowd", {0, 0, 0});
    lost->GetTransform().SetPosition({std::nanf(""), 0, 0});
    Step(2);
    EXPECT_TRUE(Phases("Lost").empty());
    EXPECT_EQ(Phases("Crowd"), (std::vector<std::string>{"Enter", "Stay"}));
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_NE(hit.collider, lost->GetComponent<Collider>());
}

TEST_F(TriggerNotices, BodyIsNearestAncestorAndFollowsBodyChanges) {
    SceneObject* root = SceneObject::Create("Root");
    auto* rootBody = root->AddComponent<RigidBody>();
    SceneObject* mid = SceneObject::Create("Mid", &root->GetTransform());
    SceneObject* leaf = SceneObject::Create("Leaf", &mid->GetTransform());
    auto* sphere = leaf->AddComponent<SphereCollider>();
    EXPECT_EQ(sphere->AttachedRigidBody(), rootBody);
    auto* midBody = mid->AddComponent<RigidBody>();
    EXPECT_EQ(sphere->AttachedRigidBody(), midBody);
    SceneObject::DestroyImmediate(mid);
    SceneObject* lone = SceneObject::Create("Lone");
    EXPECT_EQ(lone->AddComponent<BoxCollider>()->AttachedRigidBody(), nullptr);
}

} // namespace
