#pragma once
#include "framework/core/CollisionEventListener.h"

namespace Corvel::Scripts::Utilities::ColliderEventsListeners {

/// Forwards each physics step of a 3D collision.
class CollisionStayListener : public CollisionEventListener {
protected:
    void OnCollisionStay(const engine::Collision& collision) override { CollisionAction.Invoke(collision); }
};

} // namespace Corvel::Scripts::Utilities::ColliderEventsListeners
