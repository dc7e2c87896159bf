/*
 * Plays the same trigger scenes in the 3D and the 2D physics world and checks who is told what,
 * and in which order. Space3D and Space2D supply the types and the layout, the fixture places
 * gates and crowds with them, and the Ear on an object appends what it receives to one log shared
 * by the whole test. That log keeps the order of delivery across objects, so tests compare it
 * whole or filter it by hearer. Hooks set on an Ear run in the middle of a notice, which is how
 * objects get removed while the world is still handing notices out.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerContact.h"
#include "engine/physics/TriggerContact2D.h"
#include "support/EngineOnlyFixture.h"

// Trigger notices as both worlds give them: the bookkeeping is one, the geometry is each world's.
namespace {
using namespace engine;

// Names are copied as strings, so an entry stays readable after its objects are destroyed. The
// body serves only for comparing addresses, through a base type that fits both worlds.
struct Heard {
    std::string who;
    std::string what;
    std::string other;
    std::string tag;
    const Component* body;
    friend bool operator==(const Heard&, const Heard&) = default;
};

std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << h.who << " " << h.what << " " << h.other << " [" << h.tag << "]";
}

/// The 3D world: gates are boxes, crowds spheres, moving along z.
struct Space3D {
    using Body = RigidBody;
    using Box = BoxCollider;
    using Round = SphereCollider;
    using Contact = TriggerContact;
    using Vec = glm::vec3;
    static glm::vec3 At(float d) { return {0, 0, d}; }
    static Vec Along(float d) { return {0, 0, d}; }
    // One unit deep along the direction of travel, as in the 2D layout. With a crowd radius of 0.5
    // the two overlap while their centres are less than 1 apart.
    static Vec GateSize() { return {4, 2, 1}; }
    static Vec Cube(float edge) { return Vec(edge); }
    static PhysicsWorld& World(Engine& e) { return e.Physics(); }
};

/// The 2D world: the same layout turned into the XY plane, moving along x.
struct Space2D {
    using Body = RigidBody2D;
    using Box = BoxCollider2D;
    using Round = CircleCollider2D;
    using Contact = TriggerContact2D;
    using Vec = glm::vec2;
    static glm::vec3 At(float d) { return {d, 0, 0}; }
    static Vec Along(float d) { return {d, 0}; }
    static Vec GateSize() { return {1, 4}; }
    static Vec Cube(float edge) { return Vec(edge); }
    static PhysicsWorld2D& World(Engine& e) { return e.Physics2D(); }
};

/// Writes every trigger notice of its world that its object receives into a shared list.
template <class Space>
class Ear : public Component {
public:
    // Has to be set before the first notice arrives, because Add writes through it without a
    // check; Listen does this.
    std::vector<Heard>* log = nullptr;
    std::function<void(const typename Space::Contact&)> onEnter;

protected:
    void OnTriggerEnter(const TriggerContact& t) override { Heard3D("Enter", t); }
    void OnTriggerStay(const TriggerContact& t) override { Heard3D("Stay", t); }
    void OnTriggerExit(const TriggerContact& t) override { Heard3D("Exit", t); }
    void OnTriggerEnter2D(const TriggerContact2D& t) override { Heard2D("Enter", t); }
    void OnTriggerStay2D(const TriggerContact2D& t) override { Heard2D("Stay", t); }
    void OnTriggerExit2D(const TriggerContact2D& t) override { Heard2D("Exit", t); }

private:
    template <class C>
    void Add(const char* what, const C& t) {
        // Logged before the hook runs, since the hook may destroy the objects that t refers to.
        log->push_back({Owner().Name(), what, t.other->Owner().Name(), std::string(t.tag), t.rigidBody});
        // The check has to be at compile time: onEnter takes the contact type of one world, and
        // Add is instantiated for the other one too.
        if constexpr (std::is_same_v<C, typename Space::Contact>)
            if (std::string(what) == "Enter" && onEnter) onEnter(t);
    }
    // A notice from the wrong world is logged as 3D! or 2D! in place of its phase, so it breaks
    // the expected lists instead of passing for a real one.
    void Heard3D(const char* what, const TriggerContact& t) { Add(std::is_same_v<Space, Space3D> ? what : "3D!", t); }
    void Heard2D(const char* what, const TriggerContact2D& t) { Add(std::is_same_v<Space, Space2D> ? what : "2D!", t); }
};

/// Moves its body a fixed distance every physics step, the way a crowd is driven.
template <class Space>
class Walker : public Component {
public:
    typename Space::Vec stepBy{0.0f};

protected:
    // The target is taken from the current position, so the body advances by stepBy per step
    // whatever the step length. It needs a body on the same object.
    void OnPhysicsStep() override {
        auto* body = GetComponent<typename Space::Body>();
        body->MovePosition(body->Position() + stepBy);
    }
};

template <class Space>
class TriggerNotices : public testsupport::EngineOnlyFixture {
protected:
    static constexpr float kStep = 0.02f;
    using Body = typename Space::Body;

    SceneObject* Gate(const char* name, float at) {
        SceneObject* o = SceneObject::Create(name);
        o->GetTransform().SetPosition(Space::At(at));
        auto* box = o->template AddComponent<typename Space::Box>();
        box->SetSize(Space::GateSize());
        box->SetIsTrigger(true);
        Listen(o);
        return o;
    }
    // A kinematic body keeps the crowd where the test puts it. The side offset runs along y in
    // both worlds, across the direction of travel.
    SceneObject* Crowd(const char* name, float at, float side = 0) {
        SceneObject* o = SceneObject::Create(name);
        o->GetTransform().SetPosition(Space::At(at) + glm::vec3(0, side, 0));
        o->template AddComponent<Body>()->SetIsKinematic(true);
        auto* round = o->template AddComponent<typename Space::Round>();
        round->SetRadius(0.5f);
        round->SetIsTrigger(true);
        Listen(o);
        return o;
    }
    Ear<Space>* Listen(SceneObject* o) {
        auto* ear = o->template AddComponent<Ear<Space>>();
        ear->log = &log;
        return ear;
    }
    std::vector<std::string> Phases(const std::string& who, const std::string& other = "") const {
        std::vector<std::string> out;
        for (auto& h : log)
            if (h.who == who && (other.empty() || h.other == other)) out.push_back(h.what);
        return out;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) this->engine->Step(kStep);
    }
    std::size_t Contacts() { return Space::World(*this->engine).ContactCount(); }
    std::size_t Colliders() { return Space::World(*this->engine).ColliderCount(); }

    std::vector<Heard> log;
};

using Spaces = ::testing::Types<Space3D, Space2D>;
// Makes the test names carry World3D or World2D in place of the index that GoogleTest would use.
struct SpaceNames {
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, Space3D> ? "World3D" : "World2D";
    }
};
TYPED_TEST_SUITE(TriggerNotices, Spaces, SpaceNames);

TYPED_TEST(TriggerNotices, EnterStayExitReachBothSidesInOrder) {
    this->Gate("Gate", 0);
    SceneObject* crowd = this->Crowd("Crowd", -2);
    crowd->GetComponent<typename TypeParam::Body>()->SetVelocity(
        TypeParam::Along(99)); // kinematic: velocity must not move it
    crowd->AddComponent<Walker<TypeParam>>()->stepBy = TypeParam::Along(0.5f);

    // The centres pass -0.5, 0 and 0.5 while overlapping, giving Enter, Stay, Stay; the step to
    // 1.0 gives Exit. The last two steps must add nothing.
    this->Step(8); // -1.5 ... 2.0 along the way; overlapping while under 1.0 (touching at 1.0 is apart)
    const std::vector<std::string> expected = {"Enter", "Stay", "Stay", "Exit"};
    EXPECT_EQ(this->Phases("Gate"), expected);
    EXPECT_EQ(this->Phases("Crowd"), expected);
    for (auto& h : this->log) EXPECT_EQ(h.other, h.who == "Gate" ? "Crowd" : "Gate") << h;
    EXPECT_EQ(this->Contacts(), 0u);
}

TYPED_TEST(TriggerNotices, ReachColliderObjectAndRigidBodyObject) {
    // The giant's layout: body on the root, the tagged collider on a child.
    SceneObject* giant = SceneObject::Create("Giant");
    auto* giantBody = giant->AddComponent<typename TypeParam::Body>();
    giantBody->SetIsKinematic(true);
    this->Listen(giant);
    SceneObject* hitbox = SceneObject::Create("Hitbox", &giant->GetTransform());
    // Only the child carries the tag, so Enemy in the log shows that the tag comes from the
    // collider's object and not from the body's.
    hitbox->SetTag("Enemy");
    // Solid, not a trigger: the crowd's collider is one, and that is enough for a trigger notice.
    // The cube reaches 1 and the crowd 1.2 - 0.5 = 0.7, so they overlap by 0.3.
    hitbox->AddComponent<typename TypeParam::Box>()->SetSize(TypeParam::Cube(2));
    this->Listen(hitbox);
    SceneObject* crowd = this->Crowd("Crowd", 1.2f);

    this->Step();
    const Component* crowdBody = crowd->GetComponent<typename TypeParam::Body>();
    ASSERT_EQ(this->log.size(), 3u);
    // The order is part of the check: the collider's object first, then the object that holds its
    // body, then the other side.
    EXPECT_EQ(this->log[0], (Heard{"Hitbox", "Enter", "Crowd", "Untagged", crowdBody}));
    EXPECT_EQ(this->log[1], (Heard{"Giant", "Enter", "Crowd", "Untagged", crowdBody}));
    // The crowd's own object carries its body, so it hears once, with the tag and body of the other.
    EXPECT_EQ(this->log[2], (Heard{"Crowd", "Enter", "Hitbox", "Enemy", giantBody}));
}

TYPED_TEST(TriggerNotices, LeavingTheWorldGivesExitAtOnce) {
    struct Case {
        const char* how;
        void (*leave)(SceneObject* crowd);
        bool crowdHearsExit; // its own components are still enabled when its collider goes
    } cases[] = {
        {"deactivate", [](SceneObject* c) { c->SetActive(false); }, false},
        {"disable collider", [](SceneObject* c) { c->GetComponent<typename TypeParam::Round>()->SetEnabled(false); },
         true},
        // Disabled hooks run while the object is still whole, so its other components hear it.
        {"destroy now", [](SceneObject* c) { SceneObject::DestroyImmediate(c); }, true},
        {"deactivate parent", [](SceneObject* c) { c->GetTransform().Parent()->Object().SetActive(false); }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        this->log.clear();
        SceneObject* gate = this->Gate("Gate", 0);
        SceneObject* holder = SceneObject::Create("Holder");
        SceneObject* crowd = this->Crowd("Crowd", 0);
        crowd->GetTransform().SetParent(&holder->GetTransform());
        this->Step();
        ASSERT_EQ(this->log.size(), 2u);
        this->log.clear();

        c.leave(crowd);
        std::vector<std::string> expectedCrowd;
        if (c.crowdHearsExit) expectedCrowd.push_back("Exit");
        // Checked before any further step, so the exit must come from within the leave call
        // itself.
        EXPECT_EQ(this->Phases("Gate"), std::vector<std::string>{"Exit"});
        EXPECT_EQ(this->Phases("Crowd"), expectedCrowd);
        EXPECT_EQ(this->Contacts(), 0u);

        this->log.clear();
        // A pair left behind would show up here as a stay or a second exit.
        this->Step(3);
        EXPECT_TRUE(this->Phases("Gate").empty()); // nothing dangles into the next steps
        SceneObject::DestroyImmediate(gate);
        SceneObject::DestroyImmediate(holder);
    }
    EXPECT_EQ(this->Colliders(), 0u);
}

TYPED_TEST(TriggerNotices, ReactivatedColliderEntersAgain) {
    this->Gate("Gate", 0);
    SceneObject* crowd = this->Crowd("Crowd", 0);
    // Two steps give Enter and Stay, deactivating gives Exit at once, and the step after
    // reactivating gives a new Enter instead of a resumed Stay.
    this->Step(2);
    crowd->SetActive(false);
    this->Step();
    crowd->SetActive(true);
    this->Step();
    EXPECT_EQ(this->Phases("Gate"), (std::vector<std::string>{"Enter", "Stay", "Exit", "Enter"}));
}

TYPED_TEST(TriggerNotices, HandlerThatHidesItsOwnGateStopsFurtherNotices) {
    // A gate hides itself when a crowd passes; the crowd must still get a consistent pair of
    // notices whichever side heard first.
    for (bool gateFirst : {true, false}) {
        SCOPED_TRACE(gateFirst ? "gate registered first" : "crowd registered first");
        this->log.clear();
        SceneObject* crowd = nullptr;
        SceneObject* gate = nullptr;
        if (gateFirst) {
            gate = this->Gate("Gate", 0);
            crowd = this->Crowd("Crowd", 0);
        } else {
            crowd = this->Crowd("Crowd", 0);
            gate = this->Gate("Gate", 0);
        }
        gate->GetComponent<Ear<TypeParam>>()->onEnter = [gate](const auto&) { gate->SetActive(false); };
        this->Step(3);
        // With the gate first, it hides before the crowd was told, so the crowd hears nothing.
        // With the crowd first, it already has an Enter and is owed the Exit.
        const auto heard = this->Phases("Crowd");
        if (gateFirst)
            EXPECT_TRUE(heard.empty());
        else
            EXPECT_EQ(heard, (std::vector<std::string>{"Enter", "Exit"}));
        // No exit for the gate in either order: its own components are inactive by then, as in the
        // deactivate case above.
        EXPECT_EQ(this->Phases("Gate"), std::vector<std::string>{"Enter"});
        SceneObject::DestroyImmediate(crowd);
        SceneObject::DestroyImmediate(gate);
    }
}

TYPED_TEST(TriggerNotices, HandlerThatDestroysOtherObjectsNeverSeesThemAgain) {
    // Three crowds enter one gate in one step; the first enter destroys all of them.
    SceneObject* gate = this->Gate("Gate", 0);
    // Sides -1, 0 and 1 all overlap the gate, but with radius 0.5 neighbours only touch, which
    // counts as apart, so the crowds form no pairs among themselves.
    std::vector<Ref<SceneObject>> crowds = {this->Crowd("A", 0, -1), this->Crowd("B", 0), this->Crowd("C", 0, 1)};
    gate->GetComponent<Ear<TypeParam>>()->onEnter = [&crowds](const auto&) {
        for (auto& c : crowds) SceneObject::DestroyImmediate(c.Get());
    };
    this->Step(2);
    const auto gateHeard = this->Phases("Gate");
    ASSERT_FALSE(gateHeard.empty());
    EXPECT_EQ(gateHeard.front(), "Enter");
    // Each crowd that had entered gets its exit; no notice names a destroyed collider afterwards.
    int enters = 0, exits = 0;
    for (auto& h : this->log) {
        if (h.who != "Gate") continue;
        enters += h.what == "Enter";
        exits += h.what == "Exit";
    }
    // The counts are compared with each other and not with three, as destroying the crowds inside
    // the first enter may keep the later ones from being delivered.
    EXPECT_EQ(enters, exits);
    EXPECT_EQ(this->Contacts(), 0u);
    EXPECT_EQ(this->Colliders(), 1u);
}

TYPED_TEST(TriggerNotices, SideRemovedInsideItsEnterGetsExitOnlyWhereTheEnterWasHeard) {
    // The gate hears the pair's enter first; its handler removes one side. The gate is owed the
    // exit; the crowd never heard the enter, so it must hear nothing. Later notices of the step
    // must not touch what was removed.
    struct Case {
        const char* what;
        std::function<void(SceneObject* gate, SceneObject* crowd)> act;
    } cases[] = {
        {"destroy the crowd", [](SceneObject*, SceneObject* crowd) { SceneObject::DestroyImmediate(crowd); }},
        {"destroy the gate", [](SceneObject* gate, SceneObject*) { SceneObject::DestroyImmediate(gate); }},
        {"disable the crowd's collider",
         [](SceneObject*, SceneObject* crowd) { crowd->GetComponent<typename TypeParam::Round>()->SetEnabled(false); }},
        {"deactivate the crowd", [](SceneObject*, SceneObject* crowd) { crowd->SetActive(false); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        this->log.clear();
        SceneObject* gate = this->Gate("Gate", 0);
        // Created after the gate, so the gate is told of the pair first; the expectations below
        // depend on this order.
        SceneObject* crowd = this->Crowd("Crowd", 0);
        // A third collider overlapping both, so the step has notices after the removal.
        this->Crowd("Mist", 0);
        bool acted = false;
        gate->GetComponent<Ear<TypeParam>>()->onEnter = [&](const auto& t) {
            // Limits the action to the first enter from Crowd. The gate also meets Mist, and after
            // the action gate or crowd may already be gone.
            if (acted || t.other->Owner().Name() != "Crowd") return;
            acted = true;
            c.act(gate, crowd);
        };
        this->Step(2);
        EXPECT_TRUE(acted);
        // This holds even where the gate destroys itself, because it still hears the exit while it
        // is being taken down. Filtering by partner keeps the notices about Mist out.
        EXPECT_EQ(this->Phases("Gate", "Crowd"), (std::vector<std::string>{"Enter", "Exit"}));
        EXPECT_TRUE(this->Phases("Crowd", "Gate").empty());
        // Which objects are left depends on the case, so they are looked up by name and not
        // through pointers that may be stale.
        for (const char* name : {"Gate", "Crowd", "Mist"})
            if (SceneObject* o = SceneObject::Find(name)) SceneObject::DestroyImmediate(o);
        EXPECT_EQ(this->Colliders(), 0u);
        EXPECT_EQ(this->Contacts(), 0u);
    }
}

TYPED_TEST(TriggerNotices, PartsOfOneObjectOrOneBodyNeverMeet) {
    // A crowd with a second, solid collider on its object and a trigger on a child of its body.
    SceneObject* crowd = this->Crowd("Crowd", 0);
    crowd->AddComponent<typename TypeParam::Box>();
    SceneObject* part = SceneObject::Create("Part", &crowd->GetTransform());
    part->AddComponent<typename TypeParam::Round>()->SetIsTrigger(true);
    this->Listen(part);
    // A static child of a static parent is a separate collider and does meet it.
    SceneObject* tile = this->Gate("Tile", 10);
    SceneObject* marker = SceneObject::Create("Marker", &tile->GetTransform());
    marker->AddComponent<typename TypeParam::Round>()->SetIsTrigger(true);
    this->Step();
    EXPECT_TRUE(this->Phases("Crowd").empty());
    EXPECT_TRUE(this->Phases("Part").empty());
    EXPECT_EQ(this->Phases("Tile"), std::vector<std::string>{"Enter"});
}

// What only the 3D world has: kinematic moves within the step, raycasts, the body lookup.
class TriggerNotices3D : public TriggerNotices<Space3D> {
protected:
    // Hides the inherited Gate and takes a full position. The object is first built at the origin
    // and then moved, with no step running in between.
    SceneObject* Gate(const char* name, glm::vec3 at) {
        SceneObject* o = TriggerNotices<Space3D>::Gate(name, 0);
        o->GetTransform().SetPosition(at);
        return o;
    }
    SceneObject* Crowd(const char* name, glm::vec3 at) {
        SceneObject* o = TriggerNotices<Space3D>::Crowd(name, 0);
        o->GetTransform().SetPosition(at);
        return o;
    }
};
using Walker3D = Walker<Space3D>;

TEST_F(TriggerNotices3D, KinematicMoveTriggersWithinTheSameStep) {
    Gate("Gate", {0, 0, 10});
    SceneObject* crowd = Crowd("Crowd", {0, 0, 0});
    auto* walker = crowd->AddComponent<Walker3D>();
    Step();
    ASSERT_TRUE(log.empty());

    walker->stepBy = {0, 0, 10};
    // The move is requested inside the step and must be applied before contacts are looked for;
    // otherwise the enter would arrive one step late.
    Step();
    EXPECT_EQ(crowd->GetTransform().Position().z, 10.0f);
    EXPECT_EQ(Phases("Gate"), std::vector<std::string>{"Enter"});
    EXPECT_EQ(Phases("Crowd"), std::vector<std::string>{"Enter"});
}

TEST_F(TriggerNotices3D, MovePositionOutsideThePhysicsStepWaitsForIt) {
    Gate("Gate", {0, 0, 10});
    SceneObject* crowd = Crowd("Crowd", {0, 0, 0});
    auto* body = crowd->GetComponent<RigidBody>();
    body->MovePosition({0, 0, 10});
    // Called between steps, MovePosition only records the target, so the transform still reads 0
    // until Step applies it.
    EXPECT_EQ(crowd->GetTransform().Position().z, 0.0f);
    Step();
    EXPECT_EQ(crowd->GetTransform().Position().z, 10.0f);
    EXPECT_EQ(Phases("Gate"), std::vector<std::string>{"Enter"});
}

TEST_F(TriggerNotices3D, BrokenPlacementMeetsNothing) {
    SceneObject* lost = Crowd("Lost", {0, 0, 0});
    Gate("Gate", {0, 0, 0});
    Crowd("Crowd", {0, 0, 0});
    // Comparisons with NaN are false except for !=, so such a placement can slip through overlap
    // or sorting code. Lost is created first, ahead of the two that must still find each other.
    lost->GetTransform().SetPosition({std::nanf(""), 0, 0});
    Step(2);
    EXPECT_TRUE(Phases("Lost").empty());
    EXPECT_EQ(Phases("Crowd"), (std::vector<std::string>{"Enter", "Stay"}));
    RaycastHit hit;
    // The colliders in this scene are all triggers, so this also requires that a ray reports
    // triggers.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_NE(hit.collider, lost->GetComponent<Collider>());
}

TEST_F(TriggerNotices3D, BodyIsNearestAncestorAndFollowsBodyChanges) {
    SceneObject* root = SceneObject::Create("Root");
    auto* rootBody = root->AddComponent<RigidBody>();
    SceneObject* mid = SceneObject::Create("Mid", &root->GetTransform());
    SceneObject* leaf = SceneObject::Create("Leaf", &mid->GetTransform());
    auto* sphere = leaf->AddComponent<SphereCollider>();
    EXPECT_EQ(sphere->AttachedRigidBody(), rootBody);
    auto* midBody = mid->AddComponent<RigidBody>();
    // Adding a nearer body changes the answer at once, with no step in between.
    EXPECT_EQ(sphere->AttachedRigidBody(), midBody);
    SceneObject::DestroyImmediate(mid);
    SceneObject* lone = SceneObject::Create("Lone");
    EXPECT_EQ(lone->AddComponent<BoxCollider>()->AttachedRigidBody(), nullptr);
}

} // namespace
