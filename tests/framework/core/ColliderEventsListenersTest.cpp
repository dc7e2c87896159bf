/*
 * Checks the components that pass physics contact notices on to subscribed handlers. The first
 * test calls the trigger-enter hook directly and follows the handler list through adding, removing
 * and changes made during a notice. The second runs real physics: a probe crosses a listening
 * object while enter, stay and exit listeners write to Tally slots, in 3D and 2D, for triggers and
 * solid contacts. Its expected counts rest on the probe moving 0.5 along x per physics step, so
 * step length, start position and speed belong together.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerContact.h"
#include "framework/core/CollisionEnterListener.h"
#include "framework/core/CollisionEnterListener2D.h"
#include "framework/core/CollisionExitListener.h"
#include "framework/core/CollisionExitListener2D.h"
#include "framework/core/CollisionStayListener.h"
#include "framework/core/CollisionStayListener2D.h"
#include "framework/core/TriggerEnterListener.h"
#include "framework/core/TriggerEnterListener2D.h"
#include "framework/core/TriggerExitListener.h"
#include "framework/core/TriggerExitListener2D.h"
#include "framework/core/TriggerStayListener.h"
#include "framework/core/TriggerStayListener2D.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace Corvel::Scripts::Utilities::ColliderEventsListeners;
using engine::SceneObject;

/// Shows how many handlers the list holds.
class CountedEnterListener : public TriggerEnterListener {
public:
    // Includes the do-nothing handler, so a list without subscribers gives 1.
    std::size_t Handlers() const { return TriggerAction.Count(); }
};

// A handler given as object and method. The object is part of the key, so two Subscribers with the
// same Hear are told apart.
struct Subscriber {
    std::vector<std::string>* log;
    std::string name;
    void Hear(engine::Collider&) { log->push_back(name); }
};

class ContactForwarders : public testsupport::EngineFixture {
protected:
    static constexpr float kStep = 0.02f;
    // One call of the engine with kStep has to mean one physics step, because the second test
    // counts contacts in steps.
    void Step(int n) {
        for (int i = 0; i < n; ++i) engine->Step(kStep);
    }
};

TEST_F(ContactForwarders, SubscribersRunInOrderAfterTheDoNothingHandler) {
    SceneObject* gate = SceneObject::Create("Gate");
    auto* listener = gate->AddComponent<CountedEnterListener>();
    auto* other = SceneObject::Create("Crowd")->AddComponent<engine::SphereCollider>();
    EXPECT_EQ(listener->Handlers(), 1u); // the do-nothing handler

    std::vector<std::string> log;
    Subscriber a{&log, "a"};
    const auto b = listener->Subscribe([&](engine::Collider& c) {
        EXPECT_EQ(&c, other);
        log.push_back("b");
    });
    listener->Subscribe(&a, &Subscriber::Hear);
    // Reusing a key adds another handler under it instead of replacing the first. With the
    // do-nothing handler the list comes to 1 + 4 = 5.
    listener->Subscribe(b, [&](engine::Collider&) { log.push_back("b again"); });
    listener->Subscribe(&a, &Subscriber::Hear);
    EXPECT_EQ(listener->Handlers(), 5u);

    const engine::TriggerContact contact{other, other->Owner().Tag(), nullptr};
    // Clears the log first and returns a copy, so each result holds the calls of a single notice.
    auto raise = [&] {
        log.clear();
        engine::ComponentHooks::TriggerEnter(*listener, contact);
        return log;
    };
    EXPECT_EQ(raise(), (std::vector<std::string>{"b", "a", "b again", "a"}));

    // Unsubscribing takes out the last occurrence only.
    listener->Unsubscribe(&a, &Subscriber::Hear);
    EXPECT_EQ(raise(), (std::vector<std::string>{"b", "a", "b again"}));
    listener->Unsubscribe(b);
    EXPECT_EQ(raise(), (std::vector<std::string>{"b", "a"}));
    Subscriber never{&log, "never"};
    // Keys that match nothing are ignored: this object shares its method with a but was not
    // subscribed, and neither was the new token below. The do-nothing handler, b and a remain,
    // which makes 3.
    listener->Unsubscribe(&never, &Subscriber::Hear);
    listener->Unsubscribe(engine::HandlerKey::NewToken());
    EXPECT_EQ(listener->Handlers(), 3u);

    // A handler that changes the list affects the next notice, not the one being raised.
    listener->Unsubscribe(b);
    Subscriber late{&log, "late"};
    // The key is made beforehand so that the handler can name itself when it unsubscribes.
    const auto self = engine::HandlerKey::NewToken();
    listener->Subscribe(self, [&](engine::Collider&) {
        log.push_back("self");
        // The handler goes on using its captures after taking itself out, so the running notice
        // must keep it alive until it returns.
        listener->Unsubscribe(self);
        listener->Unsubscribe(&a, &Subscriber::Hear);
        listener->Subscribe(&late, &Subscriber::Hear);
    });
    listener->Subscribe(&a, &Subscriber::Hear);
    // The list was a, self, a when the notice began, and it runs to its end that way. The changes
    // made by self leave a and late for the next notice.
    EXPECT_EQ(raise(), (std::vector<std::string>{"a", "self", "a"}));
    EXPECT_EQ(raise(), (std::vector<std::string>{"a", "late"}));

    // Everything unsubscribed: only the do-nothing handler is left, and raising is harmless.
    listener->Unsubscribe(&a, &Subscriber::Hear);
    listener->Unsubscribe(&late, &Subscriber::Hear);
    EXPECT_EQ(listener->Handlers(), 1u);
    EXPECT_TRUE(raise().empty());
}

/// What one forwarder passed on: how often, and the collider it named last.
struct Tally {
    int calls = 0;
    // Kept as a bare address so that 3D and 2D colliders fit one type; it stays null until the
    // first call.
    const void* other = nullptr;
};

// Adds a Listener to the object and has it record into tallies[slot]. The handler keeps a pointer
// into the vector, so the vector must have its full size beforehand and must not be resized or
// destroyed while the listener can still be called. Arg is deduced from otherOf and has to fit
// what the listener hands to its handlers.
template <class Listener, class Arg>
Tally* Count(SceneObject* o, std::vector<Tally>& tallies, std::size_t slot, const void* (*otherOf)(Arg)) {
    auto* listener = o->AddComponent<Listener>();
    Tally* t = &tallies[slot];
    listener->Subscribe([t, otherOf](Arg arg) {
        ++t->calls;
        t->other = otherOf(arg);
    });
    return t;
}

// These four reduce a notice to the address of the other collider, to compare with the one build
// returned. A base reference and the concrete collider give the same address only while the base
// begins where the object does.
const void* ColliderOf(engine::Collider& c) { return &c; }
const void* ColliderOf2D(engine::Collider2D& c) { return &c; }
const void* OtherOf(const engine::Collision& c) { return c.other; }
const void* OtherOf2D(const engine::Collision2D& c) { return c.other; }

/// Moves its kinematic body (3D or 2D) a fixed distance every physics step.
class Walker : public engine::Component {
public:
    // Distance per physics step, not per second; a 2D body ignores z.
    glm::vec3 stepBy{0.0f};

protected:
    void OnPhysicsStep() override {
        if (auto* body = GetComponent<engine::RigidBody>()) body->MovePosition(body->Position() + stepBy);
        if (auto* body = GetComponent<engine::RigidBody2D>()) body->MovePosition(body->Position() + glm::vec2(stepBy));
    }
};

TEST_F(ContactForwarders, EachForwardsExactlyItsNoticeOfItsOwnObject) {
    // A probe passes through (triggers) or slides over (solids) the listening object at 0.5 a
    // step from x = -1.8: it touches a trigger 2 wide while |x| < 1.5 (steps 1 to 6), and rests
    // on a floor 2 wide while |x| < 1 (steps 2 to 5). Each forwarder must pass on only its notice.
    struct Case {
        const char* what;
        // Sets up both objects and returns the probe's collider, which all three listeners are
        // expected to name.
        std::function<const void*(SceneObject* listening, SceneObject* probe)> build;
        std::function<void(SceneObject* listening, std::vector<Tally>&)> listen;
        // Expected stay notices: the touching steps without the first, which raises enter instead.
        // Triggers touch in 6 steps, giving 5; solids in 4, giving 3.
        int stays;
    } cases[] = {
        {"3D trigger",
         [](SceneObject* l, SceneObject* p) -> const void* {
             auto* box = l->AddComponent<engine::BoxCollider>();
             box->SetSize({2, 2, 2});
             box->SetIsTrigger(true);
             p->GetTransform().SetPosition({-1.8f, 0, 0});
             // The Walker alone moves the kinematic probe, so x after step n is -1.8 + 0.5 * n:
             // -1.3 at step 1, 1.2 at step 6, and 1.7, clear of the box, at step 7.
             p->AddComponent<engine::RigidBody>()->SetIsKinematic(true);
             p->AddComponent<Walker>()->stepBy = {0.5f, 0, 0};
             return p->AddComponent<engine::SphereCollider>();
         },
         [](SceneObject* l, std::vector<Tally>& t) {
             Count<TriggerEnterListener>(l, t, 0, &ColliderOf);
             Count<TriggerStayListener>(l, t, 1, &ColliderOf);
             Count<TriggerExitListener>(l, t, 2, &ColliderOf);
         },
         5},
        {"2D trigger",
         [](SceneObject* l, SceneObject* p) -> const void* {
             auto* box = l->AddComponent<engine::BoxCollider2D>();
             box->SetSize({2, 2});
             box->SetIsTrigger(true);
             p->GetTransform().SetPosition({-1.8f, 0, 0});
             p->AddComponent<engine::RigidBody2D>()->SetIsKinematic(true);
             p->AddComponent<Walker>()->stepBy = {0.5f, 0, 0};
             return p->AddComponent<engine::CircleCollider2D>();
         },
         [](SceneObject* l, std::vector<Tally>& t) {
             Count<TriggerEnterListener2D>(l, t, 0, &ColliderOf2D);
             Count<TriggerStayListener2D>(l, t, 1, &ColliderOf2D);
             Count<TriggerExitListener2D>(l, t, 2, &ColliderOf2D);
         },
         5},
        {"3D collision",
         [](SceneObject* l, SceneObject* p) -> const void* {
             l->GetTransform().SetPosition({0, -0.5f, 0});
             l->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 2}); // top at y = 0
             p->GetTransform().SetPosition({-1.8f, 0.5f, 0});
             auto* ball = p->AddComponent<engine::RigidBody>();
             // Without gravity the ball keeps its height of 0.5, where its lowest point just meets
             // the floor. If it sank on the way, it would run into the floor's side instead.
             ball->SetUseGravity(false);
             // 0.5 / 0.02 = 25 units a second, which is 0.5 a step, the same pace as the Walker.
             ball->SetVelocity({0.5f / kStep, 0, 0});
             return p->AddComponent<engine::SphereCollider>();
         },
         [](SceneObject* l, std::vector<Tally>& t) {
             Count<CollisionEnterListener>(l, t, 0, &OtherOf);
             Count<CollisionStayListener>(l, t, 1, &OtherOf);
             Count<CollisionExitListener>(l, t, 2, &OtherOf);
         },
         3},
        {"2D collision",
         [](SceneObject* l, SceneObject* p) -> const void* {
             l->GetTransform().SetPosition({0, -0.5f, 0});
             l->AddComponent<engine::BoxCollider2D>()->SetSize({2, 1});
             p->GetTransform().SetPosition({-1.8f, 0.5f, 0});
             auto* ball = p->AddComponent<engine::RigidBody2D>();
             ball->SetGravityScale(0);
             ball->SetVelocity({0.5f / kStep, 0});
             return p->AddComponent<engine::CircleCollider2D>();
         },
         [](SceneObject* l, std::vector<Tally>& t) {
             Count<CollisionEnterListener2D>(l, t, 0, &OtherOf2D);
             Count<CollisionStayListener2D>(l, t, 1, &OtherOf2D);
             Count<CollisionExitListener2D>(l, t, 2, &OtherOf2D);
         },
         3},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* listening = SceneObject::Create("Listening");
        SceneObject* probe = SceneObject::Create("Probe");
        const void* probeCollider = c.build(listening, probe);
        std::vector<Tally> tallies(3);
        c.listen(listening, tallies);
        // Triggers are left at step 7 and solids at step 6, so 8 steps hold the whole passage,
        // exit included.
        Step(8);
        EXPECT_EQ(tallies[0].calls, 1) << "enter";
        EXPECT_EQ(tallies[1].calls, c.stays) << "stay";
        EXPECT_EQ(tallies[2].calls, 1) << "exit";
        for (auto& t : tallies) EXPECT_EQ(t.other, probeCollider);
        // Both objects must be gone at once: the next case builds in the same place, and the
        // handlers point into tallies, which ends with this iteration.
        SceneObject::DestroyImmediate(listening);
        SceneObject::DestroyImmediate(probe);
    }
}

} // namespace
