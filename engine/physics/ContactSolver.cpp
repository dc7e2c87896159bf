/*
 * Turns candidate pairs into confirmed contacts, pushing dynamic bodies out of solids and trimming
 * their velocity on the way. Solid pairs are handled once each in candidate order, and a body's
 * resolved_ flag tells later pairs that its shapes are out of date. Triggers are tested after
 * that, and both results are merged into one list by key.
 */
#include "engine/physics/ContactSolver.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldShape.h"

namespace engine {
namespace {
constexpr float kContactMargin = PhysicsContactMargin;
constexpr float kFriction = 0.6f;
// Contacts carry no torque; damping the spin of a touching body is what lets debris settle.
constexpr float kContactSpinKeep = 0.8f;
} // namespace

void ContactSolver::Solve(std::vector<PhysicsProxy>& proxies, const std::vector<PairCandidate>& candidates,
                          const std::vector<RigidBody*>& bodies, std::vector<ContactTracker3D::Pair>& found) {
    // Solid contacts first, so triggers see dynamic bodies where the contacts left them.
    solids_.clear();
    triggers_.clear();
    bool anyResolved = false;
    for (const PairCandidate& cand : candidates) {
        if (cand.trigger) continue;
        PhysicsProxy& pa = proxies[cand.a];
        PhysicsProxy& pb = proxies[cand.b];
        // Earlier contacts may have pushed either body; test where it is now.
        for (PhysicsProxy* p : {&pa, &pb})
            if (p->body && p->body->resolved_) p->collider->BuildShape(p->shape);
        // The broad phase passes on solid pairs only when exactly one side is dynamic, so if a is
        // not, b is.
        PhysicsProxy& dyn = pa.dynamic ? pa : pb;
        PhysicsProxy& other = pa.dynamic ? pb : pa;
        ShapeContact contact;
        if (!ShapesContact(dyn.shape, other.shape, kContactMargin, contact)) continue;

        ContactTracker3D::Pair pair;
        pair.key = cand.key;
        pair.a = pa.collider;
        pair.b = pb.collider;
        pair.point = contact.point;
        // The solver's normal points toward the dynamic side; the stored one points toward a, so
        // it flips when b is the dynamic one.
        pair.normal = pa.dynamic ? contact.normal : -contact.normal;
        solids_.push_back(pair);

        RigidBody* body = dyn.body;
        const glm::vec3 n = contact.normal;
        // A contact without positive depth is still reported, but moves nothing.
        if (contact.depth > 0.0f) {
            Transform& t = body->GetTransform();
            t.SetPosition(t.Position() + n * contact.depth);
            body->resolved_ = true;
            anyResolved = true;
        }
        glm::vec3 v = body->velocity_;
        const float approach = glm::dot(v, n);
        // Negative means moving into the other shape; a body that is already separating keeps its
        // velocity.
        if (approach < 0.0f) {
            v -= n * approach;
            const float slide = glm::length(v);
            const float drop = kFriction * -approach;
            // Friction takes up to 0.6 of the removed normal speed from the slide. With an upward
            // normal, velocity (3, -2, 0) leaves a slide of 3 and a drop of 1.2, giving (1.8, 0,
            // 0). A slide of 1 stops dead, and a slide of 0 never reaches the division.
            v = slide <= drop ? glm::vec3(0.0f) : v * (1.0f - drop / slide);
            body->velocity_ = v;
            body->angularVelocity_ *= kContactSpinKeep;
        }
    }

    if (anyResolved) {
        // Several proxies can share one body, so the flags are cleared only after every shape has
        // been rebuilt. They must be down again before the next solve.
        for (PhysicsProxy& p : proxies)
            if (p.body && p.body->resolved_) p.collider->BuildShape(p.shape);
        for (RigidBody* b : bodies) b->resolved_ = false;
    }

    for (const PairCandidate& cand : candidates) {
        if (!cand.trigger) continue;
        const PhysicsProxy& pa = proxies[cand.a];
        const PhysicsProxy& pb = proxies[cand.b];
        if (!ShapesOverlap(pa.shape, pb.shape)) continue;
        ContactTracker3D::Pair pair;
        pair.key = cand.key;
        pair.a = pa.collider;
        pair.b = pb.collider;
        pair.trigger = true;
        triggers_.push_back(pair);
    }
    // The merge writes into existing elements, so the size is set first. Both lists follow
    // candidate order, so candidates must arrive sorted by key.
    found.resize(solids_.size() + triggers_.size());
    std::merge(solids_.begin(), solids_.end(), triggers_.begin(), triggers_.end(), found.begin(),
               [](const ContactTracker3D::Pair& x, const ContactTracker3D::Pair& y) { return x.key < y.key; });
}

} // namespace engine
