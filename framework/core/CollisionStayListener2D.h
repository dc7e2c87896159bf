#pragma once
#include "framework/core/CollisionEventListener2D.h"

namespace Corvel::Scripts::Utilities::ColliderEventsListeners {

/// Forwards each physics step of a 2D collision.
class CollisionStayListener2D : public CollisionEventListener2D {
protected:
    void OnCollisionStay2D(const engine::Collision2D& collision) override { CollisionAction2D.Invoke(collision); }
};

} // namespace Corvel::Scripts::Utilities::ColliderEventsListeners
