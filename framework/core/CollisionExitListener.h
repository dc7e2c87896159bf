#pragma once
#include "framework/core/CollisionEventListener.h"

namespace Corvel::Scripts::Utilities::ColliderEventsListeners {

/// Forwards the end of a 3D collision.
class CollisionExitListener : public CollisionEventListener {
protected:
    void OnCollisionExit(const engine::Collision& collision) override { CollisionAction.Invoke(collision); }
};

} // namespace Corvel::Scripts::Utilities::ColliderEventsListeners
