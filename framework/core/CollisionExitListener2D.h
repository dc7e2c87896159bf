#pragma once
#include "framework/core/CollisionEventListener2D.h"

namespace Corvel::Scripts::Utilities::ColliderEventsListeners {

/// Forwards the end of a 2D collision.
class CollisionExitListener2D : public CollisionEventListener2D {
protected:
    void OnCollisionExit2D(const engine::Collision2D& collision) override { CollisionAction2D.Invoke(collision); }
};

} // namespace Corvel::Scripts::Utilities::ColliderEventsListeners
