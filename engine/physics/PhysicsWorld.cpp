#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TriggerContact.h"
#include "engine/physics/WorldShape.h"

namespace engine {
namespace {

// Solid shapes closer than this count as touching, so a body resting under gravity keeps one
// continuous contact instead of flickering between enter and exit.
constexpr float kContactMargin = 0.01f;
constexpr float kFriction = 0.6f;
// Contacts carry no torque; damping the spin of a touching body is what lets debris settle.
constexpr float kContactSpinKeep = 0.8f;

enum class Phase : std::uint8_t { Enter, Stay, Exit };

bool Finite(const WorldShape& s) {
    const float sum = s.center.x + s.center.y + s.center.z + s.radius + s.half.x + s.half.y + s.half.z;
    return std::isfinite(sum);
}

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) { return (std::uint64_t(a) << 32) | b; }

float Keep(float drag, float dt) { return std::clamp(1.0f - drag * dt, 0.0f, 1.0f); }

struct Proxy {
    WorldShape shape;
    Collider* collider = nullptr;
    RigidBody* body = nullptr;
    const SceneObject* object = nullptr;
    std::uint32_t id = 0;
    bool trigger = false;
    bool dynamic = false;
};

struct SweepEntry {
    glm::vec3 min;
    glm::vec3 max;
    std::uint32_t slot;
};

struct Candidate {
    std::uint64_t key;
    std::uint32_t a; // slot of the collider with the lower id
    std::uint32_t b;
    bool trigger;
};

/// A touching pair; `a` has the lower id. `normal` points from b toward a.
struct Pair {
    std::uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    bool trigger = false;
    /// Its enter was never delivered, so leaving gives no exit either.
    bool silent = false;
};

struct Notice {
    Pair pair;
    Phase phase;
    bool cancelled;
};

bool Involves(const Pair& p, const Collider* c) { return p.a == c || p.b == c; }

// Least-significant-digit radix sort on the pair key, a byte at a time, skipping bytes every key
// shares (ids are small, so most are). A comparison sort of a few hundred random keys costs more
// than the rest of the sweep.
void SortByKey(std::vector<Candidate>& items, std::vector<Candidate>& scratch) {
    const std::size_t n = items.size();
    if (n < 2) return;
    std::uint64_t all = ~std::uint64_t(0), any = 0;
    for (const Candidate& c : items) {
        all &= c.key;
        any |= c.key;
    }
    const std::uint64_t varying = all ^ any;
    scratch.resize(n);
    std::vector<Candidate>* from = &items;
    std::vector<Candidate>* to = &scratch;
    for (int shift = 0; shift < 64; shift += 8) {
        if (((varying >> shift) & 0xFF) == 0) continue;
        std::size_t count[257] = {};
        for (const Candidate& c : *from) ++count[((c.key >> shift) & 0xFF) + 1];
        for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
        for (const Candidate& c : *from) (*to)[count[(c.key >> shift) & 0xFF]++] = c;
        std::swap(from, to);
    }
    if (from != &items) items.swap(scratch);
}

} // namespace

struct PhysicsWorld::State {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    PhysicsWorld2D world2D;
    std::vector<Collider*> colliders; // by slot
    std::vector<RigidBody*> bodies;   // by slot
    std::uint32_t nextId = 1;

    // Sort-and-sweep: slots ordered by the low end of their bounds along one axis. The order is
    // kept between steps, so the insertion sort only repairs what moved.
    std::vector<std::uint32_t> order;
    std::vector<SweepEntry> sweep; // bounds in sweep order, packed for the inner loop
    int axis = 0;

    std::vector<Proxy> proxies; // by slot, rebuilt each step
    std::vector<Candidate> candidates;
    std::vector<Candidate> scratch;
    std::vector<Pair> contacts; // touching after the last step, by key
    std::vector<Pair> found;
    std::vector<Pair> foundTriggers;
    std::vector<Pair> foundSolids;
    std::vector<Notice> notices;

    // Handlers may remove or destroy colliders at any time. Every removal bumps the epoch, so a
    // delivery only re-checks its colliders when something actually went. Colliders in the middle
    // of leaving (their exits are being delivered) are still whole and listed here.
    std::uint64_t epoch = 0;
    struct Departing {
        Collider* collider;
        std::uint32_t id;
    };
    std::vector<Departing> departing;

    bool delivering = false;
    std::size_t cursor = 0;
    // The notice the step is delivering right now, so a collider leaving in its middle gives the
    // exit only to the side that already had the enter.
    std::uint64_t inflightKey = 0;
    Phase inflightPhase = Phase::Stay;
    bool inflightSecondSide = false;

    void Integrate(float dt);
    void ApplyMoves();
    void BuildProxies();
    void SortAndSweep();
    void Narrow();
    void BuildNotices();
    void Recount();
    void Deliver();
    /// Drops every pair and pending notice naming the collider, without telling anyone.
    void PurgeSilently(Collider& c);
    void DeliverPair(const Pair& p, Phase phase, bool firstSide, bool secondSide);

    /// One side's delivery: who hears, about whom, and the epoch at which both were last known whole.
    struct Delivery {
        Collider* self;
        std::uint32_t selfId;
        Collider* other;
        std::uint32_t otherId;
        Phase phase;
        std::uint64_t epoch;
    };
    /// True when the collider at this address is still the one with this id: registered, or (for
    /// exits) in the middle of leaving. Never dereferences a collider that may be gone.
    bool Known(const Collider* c, std::uint32_t id, bool orDeparting) const;
    bool StillValid(Delivery& d) const;
    void DeliverSide(Delivery d, const Pair& p, bool asA);
    void DeliverTo(SceneObject* target, const RigidBody* viaBody, Delivery& d, const Pair& p, bool asA);
};

namespace {

template <class Record>
void Notify(Component& c, Phase phase, const Record& record);

template <>
void Notify<TriggerContact>(Component& c, Phase phase, const TriggerContact& t) {
    switch (phase) {
    case Phase::Enter: ComponentHooks::TriggerEnter(c, t); break;
    case Phase::Stay: ComponentHooks::TriggerStay(c, t); break;
    case Phase::Exit: ComponentHooks::TriggerExit(c, t); break;
    }
}

template <>
void Notify<Collision>(Component& c, Phase phase, const Collision& k) {
    switch (phase) {
    case Phase::Enter: ComponentHooks::CollisionEnter(c, k); break;
    case Phase::Stay: ComponentHooks::CollisionStay(c, k); break;
    case Phase::Exit: ComponentHooks::CollisionExit(c, k); break;
    }
}

} // namespace

bool PhysicsWorld::State::Known(const Collider* c, std::uint32_t id, bool orDeparting) const {
    for (const Collider* x : colliders)
        if (x == c) {
            if (c->id_ == id) return true;
            break; // came back under a new id; it may still be finishing its old exits
        }
    if (orDeparting)
        for (const Departing& d : departing)
            if (d.collider == c && d.id == id) return true;
    return false;
}

bool PhysicsWorld::State::StillValid(Delivery& d) const {
    if (d.epoch == epoch) return true;
    // Exits are also given for colliders on their way out; enter and stay need both present.
    const bool exit = d.phase == Phase::Exit;
    if (!Known(d.self, d.selfId, exit) || !Known(d.other, d.otherId, exit)) return false;
    d.epoch = epoch;
    return true;
}

// Hands one side's notice to every active component of `target`. Handlers may do anything, so
// the colliders are re-checked before each call and the record is rebuilt from live data.
void PhysicsWorld::State::DeliverTo(SceneObject* target, const RigidBody* viaBody, Delivery& d, const Pair& p,
                                    bool asA) {
    std::uint64_t bodyGeneration = RigidBody::Generation();
    for (std::size_t i = 0;; ++i) {
        if (!StillValid(d)) return;
        // The body's object outlives the collider only if it was re-parented away meanwhile.
        if (viaBody && bodyGeneration != RigidBody::Generation()) {
            if (d.self->AttachedRigidBody() != viaBody) return;
            bodyGeneration = RigidBody::Generation();
        }
        const auto& components = target->Components();
        if (i >= components.size()) return;
        Component* c = components[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        Collider* o = d.other;
        if (p.trigger) {
            const TriggerContact contact{o, o->Owner().Tag(), o->AttachedRigidBody()};
            Notify(*c, d.phase, contact);
        } else {
            const Collision collision{o, o->AttachedRigidBody(), o->Owner().Tag(), p.point,
                                      asA ? p.normal : -p.normal};
            Notify(*c, d.phase, collision);
        }
    }
}

void PhysicsWorld::State::DeliverSide(Delivery d, const Pair& p, bool asA) {
    if (!StillValid(d)) return;
    // Both objects die only with the collider (the body sits on its object or an ancestor).
    SceneObject* own = &d.self->Owner();
    const RigidBody* body = d.self->AttachedRigidBody();
    SceneObject* bodyObject = body && &body->Owner() != own ? &body->Owner() : nullptr;
    DeliverTo(own, nullptr, d, p, asA);
    if (!bodyObject || !StillValid(d) || d.self->AttachedRigidBody() != body) return;
    DeliverTo(bodyObject, body, d, p, asA);
}

void PhysicsWorld::State::DeliverPair(const Pair& p, Phase phase, bool firstSide, bool secondSide) {
    // Copies: the pair's storage may move while handlers run. Both colliders are whole here.
    Collider* a = p.a;
    Collider* b = p.b;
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

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<State>()) {
    state_->colliders.reserve(512);
    state_->bodies.reserve(256);
    state_->order.reserve(512);
    state_->proxies.reserve(512);
    state_->candidates.reserve(2048);
    state_->scratch.reserve(2048);
    state_->contacts.reserve(2048);
    state_->found.reserve(2048);
    state_->foundSolids.reserve(256);
    state_->foundTriggers.reserve(2048);
    state_->sweep.reserve(512);
    state_->departing.reserve(16);
    state_->notices.reserve(2048);
}

PhysicsWorld::~PhysicsWorld() { Clear(); }

glm::vec3 PhysicsWorld::Gravity() const { return state_->gravity; }

void PhysicsWorld::SetGravity(const glm::vec3& gravity) { state_->gravity = gravity; }

PhysicsWorld2D& PhysicsWorld::World2D() { return state_->world2D; }

std::size_t PhysicsWorld::ColliderCount() const { return state_->colliders.size(); }
std::size_t PhysicsWorld::BodyCount() const { return state_->bodies.size(); }
std::size_t PhysicsWorld::ContactCount() const { return state_->contacts.size(); }

void PhysicsWorld::Register(Collider& c) {
    State& s = *state_;
    if (c.registered_) return;
    c.registered_ = true;
    c.world_ = this;
    // A fresh id per registration: a collider that comes back starts with no remembered pairs.
    c.id_ = s.nextId++;
    c.slot_ = s.colliders.size();
    c.bodyGeneration_ = 0;
    s.colliders.push_back(&c);
    s.order.push_back(static_cast<std::uint32_t>(c.slot_));
}

void PhysicsWorld::Unregister(Collider& c, bool notify) {
    State& s = *state_;
    ++s.epoch;
    if (c.registered_) {
        const auto slot = static_cast<std::uint32_t>(c.slot_);
        const auto last = static_cast<std::uint32_t>(s.colliders.size() - 1);
        if (slot != last) {
            s.colliders[slot] = s.colliders[last];
            s.colliders[slot]->slot_ = slot;
        }
        s.colliders.pop_back();
        s.order.erase(std::find(s.order.begin(), s.order.end(), slot));
        if (slot != last) *std::find(s.order.begin(), s.order.end(), last) = slot;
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
    // After each handler: if the collider was destroyed meanwhile, its destructor cleaned up.
    auto gone = [&] { return !s.Known(&c, id, true); };
    bool destroyed = false;
    if (s.delivering) {
        for (std::size_t k = s.cursor; k < s.notices.size() && !destroyed; ++k) {
            Notice& n = s.notices[k];
            if (n.cancelled || !Involves(n.pair, &c)) continue;
            n.cancelled = true;
            if (n.phase == Phase::Enter) {
                auto it = std::lower_bound(s.contacts.begin(), s.contacts.end(), n.pair.key,
                                           [](const Pair& p, std::uint64_t key) { return p.key < key; });
                if (it != s.contacts.end() && it->key == n.pair.key) it->silent = true;
            } else if (n.phase == Phase::Exit) {
                const Pair p = n.pair;
                s.DeliverPair(p, Phase::Exit, true, true);
                destroyed = gone();
            }
        }
    }
    while (!destroyed && c.contactCount_ > 0) {
        auto it = std::find_if(s.contacts.begin(), s.contacts.end(), [&](const Pair& p) { return Involves(p, &c); });
        if (it == s.contacts.end()) {
            c.contactCount_ = 0;
            break;
        }
        const Pair p = *it;
        s.contacts.erase(it);
        --p.a->contactCount_;
        --p.b->contactCount_;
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

void PhysicsWorld::Register(RigidBody& body) {
    State& s = *state_;
    if (body.world_) return;
    body.world_ = this;
    body.slot_ = s.bodies.size();
    s.bodies.push_back(&body);
}

void PhysicsWorld::Unregister(RigidBody& body) {
    State& s = *state_;
    if (body.world_ != this) return;
    const std::size_t slot = body.slot_;
    if (slot + 1 != s.bodies.size()) {
        s.bodies[slot] = s.bodies.back();
        s.bodies[slot]->slot_ = slot;
    }
    s.bodies.pop_back();
    body.world_ = nullptr;
}

void PhysicsWorld::Clear() {
    State& s = *state_;
    for (Collider* c : s.colliders) {
        c->registered_ = false;
        c->world_ = nullptr;
        c->contactCount_ = 0;
    }
    for (const Pair& p : s.contacts) {
        p.a->world_ = nullptr;
        p.b->world_ = nullptr;
        p.a->contactCount_ = 0;
        p.b->contactCount_ = 0;
    }
    for (RigidBody* b : s.bodies) b->world_ = nullptr;
    s.colliders.clear();
    s.bodies.clear();
    s.order.clear();
    s.proxies.clear();
    s.candidates.clear();
    s.contacts.clear();
    s.found.clear();
    s.foundSolids.clear();
    s.foundTriggers.clear();
    s.sweep.clear();
    s.notices.clear();
    s.departing.clear();
    s.cursor = 0;
    ++s.epoch;
    s.world2D.Clear();
}

void PhysicsWorld::Step(float dt) {
    State& s = *state_;
    // A handler that steps the world again would tear the pass apart under itself.
    if (s.delivering) return;
    s.Integrate(dt);
    s.ApplyMoves();
    s.BuildProxies();
    s.SortAndSweep();
    s.Narrow();
    s.BuildNotices();
    s.contacts.swap(s.found);
    s.Recount();
    s.Deliver();
    s.world2D.Step(dt);
}

void PhysicsWorld::State::Integrate(float dt) {
    for (RigidBody* b : bodies) {
        if (b->kinematic_) {
            b->force_ = glm::vec3(0.0f);
            b->torque_ = glm::vec3(0.0f);
            continue;
        }
        const float inverseMass = 1.0f / b->mass_;
        glm::vec3 v = b->velocity_ + b->force_ * inverseMass * dt;
        if (b->useGravity_) v += gravity * dt;
        v *= Keep(b->drag_, dt);
        glm::vec3 w = (b->angularVelocity_ + b->torque_ * inverseMass * dt) * Keep(b->angularDrag_, dt);
        b->velocity_ = v;
        b->angularVelocity_ = w;
        b->force_ = glm::vec3(0.0f);
        b->torque_ = glm::vec3(0.0f);
        Transform& t = b->GetTransform();
        if (v != glm::vec3(0.0f)) t.SetPosition(t.Position() + v * dt);
        if (w != glm::vec3(0.0f)) {
            const glm::quat q = t.Rotation();
            const glm::quat spin(0.0f, w.x, w.y, w.z);
            t.SetRotation(glm::normalize(q + (spin * q) * (0.5f * dt)));
        }
    }
}

void PhysicsWorld::State::ApplyMoves() {
    for (RigidBody* b : bodies) {
        if (b->hasPendingPosition_) b->GetTransform().SetPosition(b->pendingPosition_);
        if (b->hasPendingRotation_) b->GetTransform().SetRotation(b->pendingRotation_);
        b->hasPendingPosition_ = b->hasPendingRotation_ = false;
    }
}

void PhysicsWorld::State::BuildProxies() {
    proxies.resize(colliders.size());
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        Collider* c = colliders[i];
        Proxy& p = proxies[i];
        c->BuildShape(p.shape);
        if (Finite(p.shape)) {
            p.shape.min -= glm::vec3(kContactMargin);
            p.shape.max += glm::vec3(kContactMargin);
        } else {
            // A broken placement (NaN, infinity) gets empty bounds: it sorts last and meets nothing.
            p.shape.min = glm::vec3(std::numeric_limits<float>::infinity());
            p.shape.max = glm::vec3(-std::numeric_limits<float>::infinity());
        }
        p.collider = c;
        p.body = c->AttachedRigidBody();
        p.object = &c->Owner();
        p.id = c->id_;
        p.trigger = c->isTrigger_;
        // A disabled body simulates nothing, so its colliders stand still like static ones.
        p.dynamic = p.body && p.body->world_ && !p.body->kinematic_;
    }
}

void PhysicsWorld::State::SortAndSweep() {
    candidates.clear();
    const std::size_t n = proxies.size();
    if (n < 2) return;

    // Sweep along the axis the colliders spread the most on; keep the current one unless another
    // is clearly better, so the order stays nearly sorted.
    glm::vec3 sum(0.0f), sum2(0.0f);
    std::size_t counted = 0;
    for (const Proxy& p : proxies) {
        if (!(p.shape.min.x <= p.shape.max.x)) continue;
        ++counted;
        const glm::vec3 c = (p.shape.min + p.shape.max) * 0.5f;
        sum += c;
        sum2 += c * c;
    }
    const float count = counted ? float(counted) : 1.0f;
    const glm::vec3 mean = sum / count;
    const glm::vec3 variance = sum2 / count - mean * mean;
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (variance[i] > variance[best]) best = i;
    if (variance[best] > variance[axis] * 1.5f) axis = best;
    const int ax = axis;

    sweep.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Proxy& p = proxies[order[i]];
        sweep[i] = {p.shape.min, p.shape.max, order[i]};
    }
    for (std::size_t i = 1; i < n; ++i) {
        const SweepEntry e = sweep[i];
        std::size_t j = i;
        while (j > 0 && sweep[j - 1].min[ax] > e.min[ax]) {
            sweep[j] = sweep[j - 1];
            --j;
        }
        sweep[j] = e;
    }
    for (std::size_t i = 0; i < n; ++i) order[i] = sweep[i].slot;

    for (std::size_t i = 0; i < n; ++i) {
        const SweepEntry& e = sweep[i];
        const float reach = e.max[ax];
        for (std::size_t j = i + 1; j < n; ++j) {
            const SweepEntry& f = sweep[j];
            if (f.min[ax] > reach) break;
            if (f.min.x > e.max.x || f.max.x < e.min.x || f.min.y > e.max.y || f.max.y < e.min.y ||
                f.min.z > e.max.z || f.max.z < e.min.z)
                continue;
            const Proxy& p = proxies[e.slot];
            const Proxy& q = proxies[f.slot];
            // Parts of one object or one body never meet each other.
            if (p.object == q.object || (p.body && p.body == q.body)) continue;
            const bool trigger = p.trigger || q.trigger;
            // Solids respond only dynamic against static or kinematic.
            if (!trigger && p.dynamic == q.dynamic) continue;
            const bool pFirst = p.id < q.id;
            const std::uint32_t a = pFirst ? e.slot : f.slot;
            const std::uint32_t b = pFirst ? f.slot : e.slot;
            candidates.push_back({PairKey(proxies[a].id, proxies[b].id), a, b, trigger});
        }
    }
    SortByKey(candidates, scratch);
}

void PhysicsWorld::State::Narrow() {
    // Solid contacts first, so triggers see dynamic bodies where the contacts left them.
    foundSolids.clear();
    foundTriggers.clear();
    bool anyResolved = false;
    for (const Candidate& cand : candidates) {
        if (cand.trigger) continue;
        Proxy& pa = proxies[cand.a];
        Proxy& pb = proxies[cand.b];
        // Earlier contacts may have pushed either body; test where it is now.
        for (Proxy* p : {&pa, &pb})
            if (p->body && p->body->resolved_) p->collider->BuildShape(p->shape);
        Proxy& dyn = pa.dynamic ? pa : pb;
        Proxy& other = pa.dynamic ? pb : pa;
        ShapeContact contact;
        if (!ShapesContact(dyn.shape, other.shape, kContactMargin, contact)) continue;

        Pair pair;
        pair.key = cand.key;
        pair.a = pa.collider;
        pair.b = pb.collider;
        pair.point = contact.point;
        pair.normal = pa.dynamic ? contact.normal : -contact.normal;
        foundSolids.push_back(pair);

        RigidBody* body = dyn.body;
        const glm::vec3 n = contact.normal;
        if (contact.depth > 0.0f) {
            Transform& t = body->GetTransform();
            t.SetPosition(t.Position() + n * contact.depth);
            body->resolved_ = true;
            anyResolved = true;
        }
        glm::vec3 v = body->velocity_;
        const float approach = glm::dot(v, n);
        if (approach < 0.0f) {
            v -= n * approach;
            const float slide = glm::length(v);
            const float drop = kFriction * -approach;
            v = slide <= drop ? glm::vec3(0.0f) : v * (1.0f - drop / slide);
            body->velocity_ = v;
            body->angularVelocity_ *= kContactSpinKeep;
        }
    }

    if (anyResolved) {
        for (Proxy& p : proxies)
            if (p.body && p.body->resolved_) p.collider->BuildShape(p.shape);
        for (RigidBody* b : bodies) b->resolved_ = false;
    }

    for (const Candidate& cand : candidates) {
        if (!cand.trigger) continue;
        const Proxy& pa = proxies[cand.a];
        const Proxy& pb = proxies[cand.b];
        if (!ShapesOverlap(pa.shape, pb.shape)) continue;
        Pair pair;
        pair.key = cand.key;
        pair.a = pa.collider;
        pair.b = pb.collider;
        pair.trigger = true;
        foundTriggers.push_back(pair);
    }
    found.resize(foundSolids.size() + foundTriggers.size());
    std::merge(foundSolids.begin(), foundSolids.end(), foundTriggers.begin(), foundTriggers.end(), found.begin(),
               [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

void PhysicsWorld::State::BuildNotices() {
    notices.clear();
    std::size_t i = 0, j = 0;
    while (i < contacts.size() || j < found.size()) {
        if (j == found.size() || (i < contacts.size() && contacts[i].key < found[j].key)) {
            notices.push_back({contacts[i++], Phase::Exit, false});
        } else if (i == contacts.size() || found[j].key < contacts[i].key) {
            notices.push_back({found[j++], Phase::Enter, false});
        } else {
            // A collider that switched between trigger and solid ends one kind of contact and
            // starts the other.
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

void PhysicsWorld::State::PurgeSilently(Collider& c) {
    if (delivering)
        for (std::size_t k = cursor; k < notices.size(); ++k)
            if (Involves(notices[k].pair, &c)) notices[k].cancelled = true;
    if (c.contactCount_ == 0) return;
    contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                  [&](const Pair& p) {
                                      if (!Involves(p, &c)) return false;
                                      --p.a->contactCount_;
                                      --p.b->contactCount_;
                                      return true;
                                  }),
                   contacts.end());
    c.contactCount_ = 0;
}

void PhysicsWorld::State::Recount() {
    for (Collider* c : colliders) c->contactCount_ = 0;
    for (const Pair& p : contacts) {
        ++p.a->contactCount_;
        ++p.b->contactCount_;
    }
}

void PhysicsWorld::State::Deliver() {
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

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           int layerMask, QueryTriggers triggers) const {
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance >= 0.0f)) return false;
    const glm::vec3 dir = direction / length;
    const auto mask = static_cast<std::uint32_t>(layerMask);
    Collider* nearest = nullptr;
    float nearestDistance = 0.0f;
    glm::vec3 nearestNormal(0.0f);
    WorldShape shape;
    for (Collider* c : state_->colliders) {
        if (c->isTrigger_ && triggers == QueryTriggers::Ignore) continue;
        const int layer = c->Owner().Layer();
        if (layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
        c->BuildShape(shape);
        float distance;
        glm::vec3 normal;
        if (!RayShape(shape, origin, dir, maxDistance, distance, normal) || !std::isfinite(distance)) continue;
        // Equal distances go to the older collider, so the answer never depends on slot order.
        if (!nearest || distance < nearestDistance || (distance == nearestDistance && c->id_ < nearest->id_)) {
            nearest = c;
            nearestDistance = distance;
            nearestNormal = normal;
        }
    }
    if (!nearest) return false;
    hit.collider = nearest;
    hit.rigidBody = nearest->AttachedRigidBody();
    hit.transform = &nearest->GetTransform();
    hit.distance = nearestDistance;
    hit.point = origin + dir * nearestDistance;
    hit.normal = nearestNormal;
    return true;
}

} // namespace engine
