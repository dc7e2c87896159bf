#include "engine/physics/PhysicsWorld2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/Shape2D.h"
#include "engine/physics/TriggerContact2D.h"

namespace engine {
namespace {

// Solid shapes closer than this count as touching, so a resting body keeps one contact.
constexpr float kContactMargin = 0.01f;

enum class Phase : std::uint8_t { Enter, Stay, Exit };

float Keep(float drag, float dt) { return std::clamp(1.0f - drag * dt, 0.0f, 1.0f); }

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) { return (std::uint64_t(a) << 32) | b; }

bool Finite(const Shape2D& s) {
    return std::isfinite(s.center.x + s.center.y + s.radius + s.half.x + s.half.y + s.axis[0].x + s.axis[0].y);
}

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

/// A touching pair; `a` has the lower id and `normal` points from b toward a.
struct Pair {
    std::uint64_t key = 0;
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    glm::vec2 point{0.0f};
    glm::vec2 normal{0.0f, 1.0f};
    bool trigger = false;
    /// Its enter was never delivered, so leaving gives no exit either.
    bool silent = false;
};

struct Notice {
    Pair pair;
    Phase phase;
    bool cancelled;
};

bool Involves(const Pair& p, const Collider2D* c) { return p.a == c || p.b == c; }

void Notify(Component& c, Phase phase, const TriggerContact2D& t) {
    switch (phase) {
    case Phase::Enter: ComponentHooks::TriggerEnter2D(c, t); break;
    case Phase::Stay: ComponentHooks::TriggerStay2D(c, t); break;
    case Phase::Exit: ComponentHooks::TriggerExit2D(c, t); break;
    }
}

void Notify(Component& c, Phase phase, const Collision2D& k) {
    switch (phase) {
    case Phase::Enter: ComponentHooks::CollisionEnter2D(c, k); break;
    case Phase::Stay: ComponentHooks::CollisionStay2D(c, k); break;
    case Phase::Exit: ComponentHooks::CollisionExit2D(c, k); break;
    }
}

} // namespace

struct PhysicsWorld2D::State {
    glm::vec2 gravity{0.0f, -9.81f};
    std::vector<Collider2D*> colliders; // in registration order, so every run meets pairs alike
    std::vector<RigidBody2D*> bodies;
    std::uint32_t nextId = 1;

    std::vector<Proxy> proxies;
    std::vector<Pair> contacts; // touching after the last step, by key
    std::vector<Pair> found;
    std::vector<Notice> notices;

    // Handlers may remove or destroy colliders at any time; each removal bumps the epoch, so a
    // delivery re-checks its colliders only when something went. Colliders whose exits are being
    // delivered are still whole and listed as departing.
    std::uint64_t epoch = 0;
    struct Departing {
        Collider2D* collider;
        std::uint32_t id;
    };
    std::vector<Departing> departing;

    bool delivering = false;
    std::size_t cursor = 0;
    std::uint64_t inflightKey = 0;
    Phase inflightPhase = Phase::Stay;
    bool inflightSecondSide = false;

    struct Delivery {
        Collider2D* self;
        std::uint32_t selfId;
        Collider2D* other;
        std::uint32_t otherId;
        Phase phase;
        std::uint64_t epoch;
    };

    void Integrate(float dt);
    void ApplyMoves();
    void BuildProxies();
    void Collide();
    void BuildNotices();
    void Deliver();
    void PurgeSilently(Collider2D& c);

    /// True when the collider at this address is still the one with this id: registered, or (for
    /// exits) in the middle of leaving. Never dereferences a collider that may be gone.
    bool Known(const Collider2D* c, std::uint32_t id, bool orDeparting) const {
        for (const Collider2D* x : colliders)
            if (x == c) {
                if (c->id_ == id) return true;
                break;
            }
        if (orDeparting)
            for (const Departing& d : departing)
                if (d.collider == c && d.id == id) return true;
        return false;
    }
    bool StillValid(Delivery& d) const {
        if (d.epoch == epoch) return true;
        const bool exit = d.phase == Phase::Exit;
        if (!Known(d.self, d.selfId, exit) || !Known(d.other, d.otherId, exit)) return false;
        d.epoch = epoch;
        return true;
    }
    void DeliverTo(SceneObject* target, const RigidBody2D* viaBody, Delivery& d, const Pair& p, bool asA);
    void DeliverSide(Delivery d, const Pair& p, bool asA);
    void DeliverPair(const Pair& p, Phase phase, bool firstSide, bool secondSide);
};

void PhysicsWorld2D::State::DeliverTo(SceneObject* target, const RigidBody2D* viaBody, Delivery& d, const Pair& p,
                                      bool asA) {
    for (std::size_t i = 0;; ++i) {
        if (!StillValid(d)) return;
        // The body's object hears only while the collider still hangs below it.
        if (viaBody && d.self->AttachedRigidBody() != viaBody) return;
        const auto& components = target->Components();
        if (i >= components.size()) return;
        Component* c = components[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        Collider2D* o = d.other;
        if (p.trigger) {
            const TriggerContact2D contact{o, o->Owner().Tag(), o->AttachedRigidBody()};
            Notify(*c, d.phase, contact);
        } else {
            const Collision2D collision{o, o->AttachedRigidBody(), o->Owner().Tag(), p.point,
                                        asA ? p.normal : -p.normal};
            Notify(*c, d.phase, collision);
        }
    }
}

void PhysicsWorld2D::State::DeliverSide(Delivery d, const Pair& p, bool asA) {
    if (!StillValid(d)) return;
    SceneObject* own = &d.self->Owner();
    const RigidBody2D* body = d.self->AttachedRigidBody();
    SceneObject* bodyObject = body && &body->Owner() != own ? &body->Owner() : nullptr;
    DeliverTo(own, nullptr, d, p, asA);
    if (!bodyObject || !StillValid(d) || d.self->AttachedRigidBody() != body) return;
    DeliverTo(bodyObject, body, d, p, asA);
}

void PhysicsWorld2D::State::DeliverPair(const Pair& p, Phase phase, bool firstSide, bool secondSide) {
    Collider2D* a = p.a;
    Collider2D* b = p.b;
    const std::uint32_t ida = a->id_;
    const std::uint32_t idb = b->id_;
    const std::uint64_t start = epoch;
    if (firstSide) DeliverSide({a, ida, b, idb, phase, start}, p, true);
    if (!secondSide) return;
    Delivery second{b, idb, a, ida, phase, start};
    if (!StillValid(second)) return;
    if (p.key == inflightKey) inflightSecondSide = true;
    DeliverSide(second, p, false);
}

void PhysicsWorld2D::State::Integrate(float dt) {
    for (RigidBody2D* b : bodies) {
        if (!b->kinematic_) {
            const float inverseMass = 1.0f / b->mass_;
            glm::vec2 v = b->velocity_ + (b->force_ * inverseMass + gravity * b->gravityScale_) * dt;
            v *= Keep(b->drag_, dt);
            const float w = (b->angularVelocity_ + b->torque_ * inverseMass * dt) * Keep(b->angularDrag_, dt);
            b->velocity_ = v;
            b->angularVelocity_ = w;
            Transform& t = b->GetTransform();
            if (v != glm::vec2(0.0f)) t.SetPosition(t.Position() + glm::vec3(v * dt, 0.0f));
            if (w != 0.0f) t.SetRotation(glm::normalize(glm::angleAxis(w * dt, glm::vec3(0, 0, 1)) * t.Rotation()));
        }
        b->force_ = glm::vec2(0.0f);
        b->torque_ = 0.0f;
    }
}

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
        if (p.object == q.object || (p.body && p.body == q.body)) return false;
        // Solids respond only dynamic against static or kinematic.
        return p.trigger || q.trigger || p.dynamic != q.dynamic;
    };
    auto record = [&](const Proxy& p, const Proxy& q, const Contact2D& contact, bool trigger) {
        const bool pFirst = p.id < q.id;
        Pair pair;
        pair.key = pFirst ? PairKey(p.id, q.id) : PairKey(q.id, p.id);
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
            Proxy& dyn = p.dynamic ? p : q;
            Proxy& other = p.dynamic ? q : p;
            Contact2D contact;
            if (!ShapesContact2D(dyn.shape, other.shape, kContactMargin, contact)) continue;
            record(dyn, other, contact, false);
            RigidBody2D* body = dyn.body;
            if (contact.depth > 0.0f) {
                Transform& t = body->GetTransform();
                t.SetPosition(t.Position() + glm::vec3(contact.normal * contact.depth, 0.0f));
                for (Proxy& x : proxies)
                    if (x.body == body) x.collider->BuildShape(x.shape);
            }
            const float approach = glm::dot(body->velocity_, contact.normal);
            if (approach < 0.0f) body->velocity_ -= contact.normal * approach;
        }

    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const Proxy& p = proxies[i];
            const Proxy& q = proxies[j];
            if (!(p.trigger || q.trigger) || !eligible(p, q)) continue;
            Contact2D contact;
            if (!ShapesContact2D(p.shape, q.shape, 0.0f, contact) || !(contact.depth > 0.0f)) continue;
            record(p, q, contact, true);
        }
    std::sort(found.begin(), found.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

void PhysicsWorld2D::State::BuildNotices() {
    notices.clear();
    std::size_t i = 0, j = 0;
    while (i < contacts.size() || j < found.size()) {
        if (j == found.size() || (i < contacts.size() && contacts[i].key < found[j].key)) {
            notices.push_back({contacts[i++], Phase::Exit, false});
        } else if (i == contacts.size() || found[j].key < contacts[i].key) {
            notices.push_back({found[j++], Phase::Enter, false});
        } else {
            // A collider that switched between trigger and solid ends one kind and starts the other.
            if (contacts[i].trigger != found[j].trigger) {
                notices.push_back({contacts[i], Phase::Exit, false});
                notices.push_back({found[j], Phase::Enter, false});
            } else {
                notices.push_back({found[j], Phase::Stay, false});
            }
            ++i;
            ++j;
        }
    }
}

void PhysicsWorld2D::State::Deliver() {
    delivering = true;
    for (cursor = 0; cursor < notices.size();) {
        Notice& n = notices[cursor++];
        if (n.cancelled) continue;
        const Pair p = n.pair;
        inflightKey = p.key;
        inflightPhase = n.phase;
        inflightSecondSide = false;
        DeliverPair(p, n.phase, true, true);
    }
    inflightKey = 0;
    notices.clear();
    cursor = 0;
    delivering = false;
}

void PhysicsWorld2D::State::PurgeSilently(Collider2D& c) {
    if (delivering)
        for (std::size_t k = cursor; k < notices.size(); ++k)
            if (Involves(notices[k].pair, &c)) notices[k].cancelled = true;
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(), [&](const Pair& p) { return Involves(p, &c); }),
                   contacts.end());
}

PhysicsWorld2D::PhysicsWorld2D() : state_(std::make_unique<State>()) {}

PhysicsWorld2D::~PhysicsWorld2D() { Clear(); }

glm::vec2 PhysicsWorld2D::Gravity() const { return state_->gravity; }
void PhysicsWorld2D::SetGravity(const glm::vec2& gravity) { state_->gravity = gravity; }
std::size_t PhysicsWorld2D::ColliderCount() const { return state_->colliders.size(); }
std::size_t PhysicsWorld2D::BodyCount() const { return state_->bodies.size(); }
std::size_t PhysicsWorld2D::ContactCount() const { return state_->contacts.size(); }

void PhysicsWorld2D::Step(float dt) {
    State& s = *state_;
    // A handler that steps the world again would tear the pass apart under itself.
    if (s.delivering) return;
    s.Integrate(dt);
    s.ApplyMoves();
    s.BuildProxies();
    s.Collide();
    s.BuildNotices();
    s.contacts.swap(s.found);
    s.Deliver();
}

void PhysicsWorld2D::Clear() {
    State& s = *state_;
    for (Collider2D* c : s.colliders) {
        c->registered_ = false;
        c->world_ = nullptr;
    }
    for (RigidBody2D* b : s.bodies) b->world_ = nullptr;
    s.colliders.clear();
    s.bodies.clear();
    s.proxies.clear();
    s.contacts.clear();
    s.found.clear();
    s.notices.clear();
    s.departing.clear();
    s.cursor = 0;
    ++s.epoch;
}

void PhysicsWorld2D::Register(Collider2D& c) {
    State& s = *state_;
    if (c.registered_) return;
    c.registered_ = true;
    c.world_ = this;
    // A fresh id per registration: a collider that comes back starts with no remembered pairs.
    c.id_ = s.nextId++;
    s.colliders.push_back(&c);
}

void PhysicsWorld2D::Unregister(Collider2D& c, bool notify) {
    State& s = *state_;
    ++s.epoch;
    if (c.registered_) {
        s.colliders.erase(std::find(s.colliders.begin(), s.colliders.end(), &c));
        c.registered_ = false;
    }
    // Being destroyed (the silent path) ends any leaving still in progress further up the stack.
    for (auto& d : s.departing)
        if (d.collider == &c) d.collider = nullptr;
    if (!notify) {
        s.PurgeSilently(c);
        c.world_ = nullptr;
        return;
    }

    const std::size_t depth = s.departing.size();
    const std::uint32_t id = c.id_;
    s.departing.push_back({&c, id});
    auto gone = [&] { return !s.Known(&c, id, true); };
    bool destroyed = false;
    if (s.delivering) {
        for (std::size_t k = s.cursor; k < s.notices.size() && !destroyed; ++k) {
            Notice& n = s.notices[k];
            if (n.cancelled || !Involves(n.pair, &c)) continue;
            n.cancelled = true;
            if (n.phase == Phase::Enter) {
                for (Pair& p : s.contacts)
                    if (p.key == n.pair.key) p.silent = true;
            } else if (n.phase == Phase::Exit) {
                const Pair p = n.pair;
                s.DeliverPair(p, Phase::Exit, true, true);
                destroyed = gone();
            }
        }
    }
    while (!destroyed) {
        auto it = std::find_if(s.contacts.begin(), s.contacts.end(), [&](const Pair& p) { return Involves(p, &c); });
        if (it == s.contacts.end()) break;
        const Pair p = *it;
        s.contacts.erase(it);
        if (p.silent) continue;
        // Leaving in the middle of its own enter: only the side that had the enter hears the exit.
        const bool second = !(p.key == s.inflightKey && s.inflightPhase == Phase::Enter && !s.inflightSecondSide);
        s.DeliverPair(p, Phase::Exit, true, second);
        destroyed = gone();
    }
    s.departing.resize(depth);
    // A handler may have enabled it again meanwhile.
    if (!destroyed && !c.registered_) c.world_ = nullptr;
}

void PhysicsWorld2D::Register(RigidBody2D& body) {
    State& s = *state_;
    if (body.world_) return;
    body.world_ = this;
    body.slot_ = s.bodies.size();
    s.bodies.push_back(&body);
}

void PhysicsWorld2D::Unregister(RigidBody2D& body) {
    State& s = *state_;
    if (body.world_ != this) return;
    const std::size_t slot = body.slot_;
    // Keeps the order of the rest, so every run integrates bodies alike.
    s.bodies.erase(s.bodies.begin() + static_cast<std::ptrdiff_t>(slot));
    for (std::size_t i = slot; i < s.bodies.size(); ++i) s.bodies[i]->slot_ = i;
    body.world_ = nullptr;
}

} // namespace engine
