/*
 * Fits the 3D collider, body and record types to the shared contact tracker. The tracker hands a
 * component, a phase and a freshly built record to Notify, and the record's type and the phase
 * together select the hook.
 */
#pragma once
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TriggerContact.h"

namespace engine {

/// What the 3D world's contact bookkeeping works on.
struct ContactTraits3D {
    using Collider = engine::Collider;
    using Body = RigidBody;
    using Vec = glm::vec3;
    using Trigger = TriggerContact;
    using Collision = engine::Collision;
    static Vec Up() { return {0.0f, 1.0f, 0.0f}; }
    // DeliverTo compares this number between components and asks the collider for its body again
    // only when it has changed, or when it is 0.
    static std::uint64_t BodyGeneration() { return RigidBody::Generation(); }
    static void Notify(Component& c, ContactPhase phase, const Trigger& t) {
        switch (phase) {
        case ContactPhase::Enter: ComponentHooks::TriggerEnter(c, t); break;
        case ContactPhase::Stay: ComponentHooks::TriggerStay(c, t); break;
        case ContactPhase::Exit: ComponentHooks::TriggerExit(c, t); break;
        }
    }
    static void Notify(Component& c, ContactPhase phase, const Collision& k) {
        switch (phase) {
        case ContactPhase::Enter: ComponentHooks::CollisionEnter(c, k); break;
        case ContactPhase::Stay: ComponentHooks::CollisionStay(c, k); break;
        case ContactPhase::Exit: ComponentHooks::CollisionExit(c, k); break;
        }
    }
};

using ContactTracker3D = ContactTracker<ContactTraits3D>;

} // namespace engine
