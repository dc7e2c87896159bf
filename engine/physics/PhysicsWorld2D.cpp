/*
 * Runs one fixed step of the 2D world as a pipeline over shared state. Bodies are integrated and
 * their pending moves applied, then each registered collider is copied into a proxy, and the
 * proxies are tested pair by pair. The touching pairs collect in one list, sorted by key, which
 * goes to the contact tracker at the end. The order matters: proxies must be built after the
 * bodies have moved, and solid pushes must be finished before triggers are tested. Colliders and
 * bodies are held as raw pointers, so they have to unregister before they die.
 */
#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BodyRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactTracker2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/Shape2D.h"

namespace engine {
namespace {

// Solid shapes closer than this count as touching, so a resting body keeps one contact.
constexpr float kContactMargin = 0.01f;

// Share of a velocity that survives one step: drag 0.5 with dt 0.02 keeps 0.99. The lower clamp
// matters for strong drag, where 100 * 0.02 would give -1 and reverse the motion; it stops the
// body instead.
float Keep(float drag, float dt) { return std::clamp(1.0f - drag * dt, 0.0f, 1.0f); }

bool Finite(const Shape2D& s) {
    // One NaN or infinity among the terms makes the whole sum non-finite, so a single test covers
    // them all.
    return std::isfinite(s.center.x + s.center.y + s.radius + s.half.x + s.half.y + s.axis[0].x + s.axis[0].y);
}

// Snapshot of one collider for the current step, at the same index as in `colliders`. It owns
// nothing; `body` is null for a collider without one.
struct Proxy {
    Shape2D shape;
    Collider2D* collider = nullptr;
    RigidBody2D* body = nullptr;
    const SceneObject* object = nullptr;
    std::uint32_t id = 0;
    bool trigger = false;
    bool dynamic = false;
    bool finite = true;
};

} // namespace

// A step: integrate, apply moves, test every pair and resolve solid contacts (here); turn the
// pairs into notices and deliver them (ContactTracker, shared with the 3D world).
struct PhysicsWorld2D::State {
    glm::vec2 gravity{0.0f, -9.81f};
    std::vector<Collider2D*> colliders; // in registration order, so every run meets pairs alike
    BodyRegistry<RigidBody2D, PhysicsWorld2D> bodies;

    // Built from `colliders`, so it must stay declared after it: members are initialised in
    // declaration order.
    ContactTracker2D tracker{colliders};
    std::vector<Proxy> proxies;
    std::vector<ContactTracker2D::Pair> found;

    void Integrate(float dt);
    void ApplyMoves();
    void BuildProxies();
    void Collide();
};

// Updates the velocity first and moves by the new velocity. From rest with default gravity, no
// drag and dt 0.02, v.y becomes -0.1962 and the body drops 0.003924 in the same step.
void PhysicsWorld2D::State::Integrate(float dt) {
    for (RigidBody2D* b : bodies) {
        if (!b->kinematic_) {
            // SetMass keeps the mass positive, so this division has no zero case. The same factor
            // serves torque, because inertia is taken as the mass.
            const float inverseMass = 1.0f / b->mass_;
            glm::vec2 v = b->velocity_ + (b->force_ * inverseMass + gravity * b->gravityScale_) * dt;
            v *= Keep(b->drag_, dt);
            const float w = (b->angularVelocity_ + b->torque_ * inverseMass * dt) * Keep(b->angularDrag_, dt);
            b->velocity_ = v;
            b->angularVelocity_ = w;
            Transform& t = b->GetTransform();
            if (v != glm::vec2(0.0f)) t.SetPosition(t.Position() + glm::vec3(v * dt, 0.0f));
            // Multiplying the turn on the left rotates about the world's Z axis, not the object's
            // own. Normalising keeps rounding errors from building up in the quaternion over many
            // steps.
            if (w != 0.0f) t.SetRotation(glm::normalize(glm::angleAxis(w * dt, glm::vec3(0, 0, 1)) * t.Rotation()));
        }
        // Cleared for kinematic bodies too; otherwise forces added while kinematic would pile up
        // and act at once when the body turns dynamic.
        b->force_ = glm::vec2(0.0f);
        b->torque_ = 0.0f;
    }
}

// Runs after integration, so a pending move replaces the x and y that integration just gave a
// dynamic body. Its velocity is kept, and so is z.
void PhysicsWorld2D::State::ApplyMoves() {
    for (RigidBody2D* b : bodies) {
        if (!b->hasPendingPosition_) continue;
        Transform& t = b->GetTransform();
        t.SetPosition({b->pendingPosition_, t.Position().z});
        b->hasPendingPosition_ = false;
    }
}

void PhysicsWorld2D::State::BuildProxies() {
    proxies.resize(colliders.size());
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        Collider2D* c = colliders[i];
        Proxy& p = proxies[i];
        c->BuildShape(p.shape);
        p.collider = c;
        p.body = c->AttachedRigidBody();
        p.object = &c->Owner();
        p.id = c->id_;
        p.trigger = c->isTrigger_;
        // A disabled body simulates nothing, so its colliders stand still like static ones.
        p.dynamic = p.body && p.body->world_ && !p.body->kinematic_;
        // A broken placement (NaN, infinity) meets nothing.
        p.finite = Finite(p.shape);
    }
}

void PhysicsWorld2D::State::Collide() {
    found.clear();
    const std::size_t n = proxies.size();
    auto eligible = [](const Proxy& p, const Proxy& q) {
        if (!p.finite || !q.finite) return false;
        // The null check keeps two colliders without any body from counting as parts of the same
        // one.
        if (p.object == q.object || (p.body && p.body == q.body)) return false;
        // Solids respond only dynamic against static or kinematic.
        return p.trigger || q.trigger || p.dynamic != q.dynamic;
    };
    // Stores a pair with the lower id as `a`, so the same two colliders give the same key
    // whichever way round they were tested. The incoming normal points from q toward p; it is
    // negated on a swap so that it still points from `b` toward `a`.
    auto record = [&](const Proxy& p, const Proxy& q, const Contact2D& contact, bool trigger) {
        const bool pFirst = p.id < q.id;
        ContactTracker2D::Pair pair;
        pair.key = pFirst ? ContactTracker2D::PairKey(p.id, q.id) : ContactTracker2D::PairKey(q.id, p.id);
        pair.a = pFirst ? p.collider : q.collider;
        pair.b = pFirst ? q.collider : p.collider;
        pair.point = contact.point;
        pair.normal = pFirst ? contact.normal : -contact.normal;
        pair.trigger = trigger;
        found.push_back(pair);
    };

    // Solid contacts first, so triggers see dynamic bodies where the contacts left them.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            Proxy& p = proxies[i];
            Proxy& q = proxies[j];
            if (p.trigger || q.trigger || !eligible(p, q)) continue;
            // Eligible solids have exactly one dynamic side, so `dyn` has a body and `other` is
            // the one that stays put.
            Proxy& dyn = p.dynamic ? p : q;
            Proxy& other = p.dynamic ? q : p;
            Contact2D contact;
            if (!ShapesContact2D(dyn.shape, other.shape, kContactMargin, contact)) continue;
            record(dyn, other, contact, false);
            RigidBody2D* body = dyn.body;
            // A negative depth is a gap within the margin: at -0.005 the contact is recorded but
            // nothing is pushed.
            if (contact.depth > 0.0f) {
                Transform& t = body->GetTransform();
                t.SetPosition(t.Position() + glm::vec3(contact.normal * contact.depth, 0.0f));
                // The push moved all colliders of this body, so their proxies are rebuilt; later
                // pairs would otherwise be tested at the old place.
                for (Proxy& x : proxies)
                    if (x.body == body) x.collider->BuildShape(x.shape);
            }
            const float approach = glm::dot(body->velocity_, contact.normal);
            // Removes only the part of the velocity that runs into the surface: (3, -2) against
            // normal (0, 1) becomes (3, 0). Sliding is kept, there is no bounce, and a body
            // already moving away is left alone.
            if (approach < 0.0f) body->velocity_ -= contact.normal * approach;
        }

    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const Proxy& p = proxies[i];
            const Proxy& q = proxies[j];
            if (!(p.trigger || q.trigger) || !eligible(p, q)) continue;
            Contact2D contact;
            // Triggers use no margin and need real overlap, so shapes that merely touch do not
            // count.
            if (!ShapesContact2D(p.shape, q.shape, 0.0f, contact) || !(contact.depth > 0.0f)) continue;
            record(p, q, contact, true);
        }
    std::sort(found.begin(), found.end(),
              [](const ContactTracker2D::Pair& x, const ContactTracker2D::Pair& y) { return x.key < y.key; });
}

PhysicsWorld2D::PhysicsWorld2D() : state_(std::make_unique<State>()) {}

PhysicsWorld2D::~PhysicsWorld2D() { Clear(); }

glm::vec2 PhysicsWorld2D::Gravity() const { return state_->gravity; }
void PhysicsWorld2D::SetGravity(const glm::vec2& gravity) { state_->gravity = gravity; }
std::size_t PhysicsWorld2D::ColliderCount() const { return state_->colliders.size(); }
std::size_t PhysicsWorld2D::BodyCount() const { return state_->bodies.Size(); }
std::size_t PhysicsWorld2D::ContactCount() const { return state_->tracker.ContactCount(); }

void PhysicsWorld2D::Step(float dt) {
    State& s = *state_;
    // A handler that steps the world again would tear the pass apart under itself.
    if (s.tracker.Delivering()) return;
    s.Integrate(dt);
    s.ApplyMoves();
    s.BuildProxies();
    s.Collide();
    // Comes last because handlers may run in here; the step reads no proxy or body after it.
    s.tracker.Update(s.found);
}

void PhysicsWorld2D::Clear() {
    State& s = *state_;
    s.tracker.Clear();
    s.bodies.Clear();
    s.colliders.clear();
    s.proxies.clear();
    s.found.clear();
}

void PhysicsWorld2D::Register(Collider2D& c) {
    State& s = *state_;
    // A second call for a registered collider changes nothing, so it cannot appear twice in the
    // list and be tested against itself.
    if (c.registered_) return;
    c.registered_ = true;
    c.world_ = this;
    c.id_ = s.tracker.NextId();
    s.colliders.push_back(&c);
}

void PhysicsWorld2D::Unregister(Collider2D& c, bool notify) {
    State& s = *state_;
    if (c.registered_) {
        // Erasing in place, rather than swapping with the last entry, keeps the registration order
        // that the pair loops follow. It also happens before the tracker call, so the collider is
        // already out of the list when exit notices go out.
        s.colliders.erase(std::find(s.colliders.begin(), s.colliders.end(), &c));
        c.registered_ = false;
    }
    s.tracker.Unregister(c, notify);
}

void PhysicsWorld2D::Register(RigidBody2D& body) { state_->bodies.Add(body, this); }

void PhysicsWorld2D::Unregister(RigidBody2D& body) { state_->bodies.Remove(body, this); }

} // namespace engine
