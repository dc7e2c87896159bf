#pragma once
#include "framework/core/CollisionEventListener2D.h"

namespace Corvel::Scripts::Utilities::ColliderEventsListeners {

/// Forwards the start of a 2D collision.
class CollisionEnterListener2D : public CollisionEventListener2D {
protected:
    void OnCollisionEnter2D(const engine::Collision2D& collision) override { CollisionAction2D.Invoke(collision); }
};

} // namespace Corvel::Scripts::Utilities::ColliderEventsListeners
