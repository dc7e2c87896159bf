/*
 * Fits the 2D collider, body and record types to the shared contact tracker. When a step's pairs
 * are delivered, the tracker builds a trigger or collision record, and the record's type picks the
 * Notify overload, whose switch on the phase leads to one 2D hook on the component. The struct
 * holds no state.
 */
#pragma once
#include <glm/vec2.hpp>

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/TriggerContact2D.h"

namespace engine {

/// What the 2D world's contact bookkeeping works on.
struct ContactTraits2D {
    using Collider = Collider2D;
    using Body = RigidBody2D;
    using Vec = glm::vec2;
    using Trigger = TriggerContact2D;
    using Collision = Collision2D;
    static Vec Up() { return {0.0f, 1.0f}; }
    // 2D colliders look their body up every time.
    static std::uint64_t BodyGeneration() { return 0; }
    static void Notify(Component& c, ContactPhase phase, const Trigger& t) {
        switch (phase) {
        case ContactPhase::Enter: ComponentHooks::TriggerEnter2D(c, t); break;
        case ContactPhase::Stay: ComponentHooks::TriggerStay2D(c, t); break;
        case ContactPhase::Exit: ComponentHooks::TriggerExit2D(c, t); break;
        }
    }
    static void Notify(Component& c, ContactPhase phase, const Collision& k) {
        switch (phase) {
        case ContactPhase::Enter: ComponentHooks::CollisionEnter2D(c, k); break;
        case ContactPhase::Stay: ComponentHooks::CollisionStay2D(c, k); break;
        case ContactPhase::Exit: ComponentHooks::CollisionExit2D(c, k); break;
        }
    }
};

using ContactTracker2D = ContactTracker<ContactTraits2D>;

} // namespace engine
