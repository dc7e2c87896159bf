/*
 * Runs the 3D physics step and answers raycasts. Bodies are moved first, then each collider is
 * captured as a proxy, and candidate pairs, solid contacts and notices follow from those proxies.
 * Collider list, proxies and broad phase share one slot numbering, which Register and Unregister
 * keep dense. Handlers hear of contacts at the end of a step and may add or remove colliders
 * there, but a nested Step returns at once.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BodyRegistry.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactSolver.h"
#include "engine/physics/ContactTracker3D.h"
#include "engine/physics/PhysicsProxy.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldShape.h"

namespace engine {
namespace {

bool Finite(const WorldShape& s) {
    // One NaN or infinity makes the whole sum non-finite, and opposite infinities add up to NaN,
    // so a single test covers seven values.
    const float sum = s.center.x + s.center.y + s.center.z + s.radius + s.half.x + s.half.y + s.half.z;
    return std::isfinite(sum);
}

// The share of velocity left after a step: drag 2 with dt 0.02 keeps 0.96. Clamping at 0 stops
// strong drag from reversing the motion, and clamping at 1 stops negative drag from adding speed.
float Keep(float drag, float dt) { return std::clamp(1.0f - drag * dt, 0.0f, 1.0f); }

} // namespace

// A step: integrate, apply moves, build the proxies (here); find the candidate pairs (BroadPhase);
// test them and resolve solid contacts (ContactSolver); turn the pairs into notices and deliver
// them (ContactTracker).
struct PhysicsWorld::State {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<Collider*> colliders; // by slot
    BodyRegistry<RigidBody, PhysicsWorld> bodies;

    BroadPhase broadPhase;
    ContactSolver solver;
    // Holds a reference to the list above, so a collider counts as present exactly while it is in
    // that list.
    ContactTracker3D tracker{colliders};
    std::vector<PhysicsProxy> proxies; // by slot, rebuilt each step
    std::vector<PairCandidate> candidates;
    std::vector<ContactTracker3D::Pair> found;

    void Integrate(float dt);
    void ApplyMoves();
    void BuildProxies();
};

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<State>()) {
    state_->colliders.reserve(512);
    state_->bodies.Reserve(256);
    state_->proxies.reserve(512);
    state_->candidates.reserve(2048);
    state_->found.reserve(2048);
    state_->broadPhase.Reserve(512);
    state_->solver.Reserve(2048);
    state_->tracker.Reserve(2048);
}

PhysicsWorld::~PhysicsWorld() { Clear(); }

glm::vec3 PhysicsWorld::Gravity() const { return state_->gravity; }

void PhysicsWorld::SetGravity(const glm::vec3& gravity) { state_->gravity = gravity; }

std::size_t PhysicsWorld::ColliderCount() const { return state_->colliders.size(); }
std::size_t PhysicsWorld::BodyCount() const { return state_->bodies.Size(); }
std::size_t PhysicsWorld::ContactCount() const { return state_->tracker.ContactCount(); }

void PhysicsWorld::Register(Collider& c) {
    State& s = *state_;
    if (c.registered_) return;
    c.registered_ = true;
    c.world_ = this;
    // A new id on each registration lets the tracker tell a returning collider from its earlier
    // stay at the same address.
    c.id_ = s.tracker.NextId();
    c.slot_ = s.colliders.size();
    c.bodyGeneration_ = 0;
    s.colliders.push_back(&c);
    s.broadPhase.Add(static_cast<std::uint32_t>(c.slot_));
}

void PhysicsWorld::Unregister(Collider& c, bool notify) {
    State& s = *state_;
    if (c.registered_) {
        const auto slot = static_cast<std::uint32_t>(c.slot_);
        const auto last = static_cast<std::uint32_t>(s.colliders.size() - 1);
        // Removal fills the gap with the last collider. With five colliders, removing slot 1 moves
        // slot 4 into it, and the broad phase is given both numbers to follow the same move.
        if (slot != last) {
            s.colliders[slot] = s.colliders[last];
            s.colliders[slot]->slot_ = slot;
        }
        s.colliders.pop_back();
        s.broadPhase.Remove(slot, last);
        // Cleared before the tracker runs, so if it is true again afterwards, a handler has
        // re-registered the collider and its world pointer must stay.
        c.registered_ = false;
    }
    // Reached even for a collider already off the list: one destroyed during its own exit notices
    // still has to be struck from the tracker's departing entries.
    s.tracker.Unregister(c, notify);
}

void PhysicsWorld::Register(RigidBody& body) { state_->bodies.Add(body, this); }

void PhysicsWorld::Unregister(RigidBody& body) { state_->bodies.Remove(body, this); }

void PhysicsWorld::Clear() {
    State& s = *state_;
    // Must come before the collider list is emptied, because the tracker walks that list to detach
    // each collider from this world.
    s.tracker.Clear();
    s.bodies.Clear();
    s.colliders.clear();
    s.broadPhase.Clear();
    s.proxies.clear();
    s.candidates.clear();
    s.found.clear();
}

void PhysicsWorld::Step(float dt) {
    State& s = *state_;
    // A handler that steps the world again would tear the pass apart under itself.
    if (s.tracker.Delivering()) return;
    s.Integrate(dt);
    s.ApplyMoves();
    s.BuildProxies();
    s.broadPhase.FindPairs(s.proxies, s.candidates);
    s.solver.Solve(s.proxies, s.candidates, s.bodies.All(), s.found);
    // Handlers run here, after the solver has finished with the proxies, so removing a collider
    // cannot disturb slots still in use. The tracker swaps its previous contacts into the list,
    // and their storage is reused.
    s.tracker.Update(s.found);
}

void PhysicsWorld::State::Integrate(float dt) {
    for (RigidBody* b : bodies) {
        if (b->kinematic_) {
            // Dropped rather than kept, so forces gathered while kinematic do not burst out when
            // the body turns dynamic.
            b->force_ = glm::vec3(0.0f);
            b->torque_ = glm::vec3(0.0f);
            continue;
        }
        const float inverseMass = 1.0f / b->mass_;
        // Velocity is updated before position, and the new velocity does the moving. From rest
        // under default gravity, without drag and with dt 0.02, v.y becomes -0.1962 and the body
        // drops 0.003924.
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
            // Adds half of spin times q over dt, a first-order step that leaves the quaternion
            // slightly too long, hence the normalising. From identity with w (0, 2, 0) and dt
            // 0.02, the y part becomes 0.02 while the scalar part stays 1.
            t.SetRotation(glm::normalize(q + (spin * q) * (0.5f * dt)));
        }
    }
}

void PhysicsWorld::State::ApplyMoves() {
    for (RigidBody* b : bodies) {
        // Runs after Integrate, so a requested position replaces whatever the velocity did to the
        // body this step.
        if (b->hasPendingPosition_) b->GetTransform().SetPosition(b->pendingPosition_);
        if (b->hasPendingRotation_) b->GetTransform().SetRotation(b->pendingRotation_);
        b->hasPendingPosition_ = b->hasPendingRotation_ = false;
    }
}

void PhysicsWorld::State::BuildProxies() {
    proxies.resize(colliders.size());
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        Collider* c = colliders[i];
        PhysicsProxy& p = proxies[i];
        // Index i is the collider's slot, and the shape is read after the bodies have moved.
        c->BuildShape(p.shape);
        if (Finite(p.shape)) {
            // Both sides are widened, so bounds 0.015 apart still overlap and the pair reaches the
            // narrow phase.
            p.shape.min -= glm::vec3(PhysicsContactMargin);
            p.shape.max += glm::vec3(PhysicsContactMargin);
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

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           int layerMask, QueryTriggers triggers) const {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN also fails and returns false.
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
        // The range check comes first because shifting a 32-bit value by a negative count or by 32
        // and more is undefined.
        if (layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
        // Built from the collider now, not taken from the proxies, so moves made since the last
        // step count.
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
    // On a miss the caller's hit is left untouched.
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
