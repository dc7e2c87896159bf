#pragma once
#include "framework/core/CollisionEventListener.h"

namespace Corvel::Scripts::Utilities::ColliderEventsListeners {

/// Forwards the start of a 3D collision.
class CollisionEnterListener : public CollisionEventListener {
protected:
    void OnCollisionEnter(const engine::Collision& collision) override { CollisionAction.Invoke(collision); }
};

} // namespace Corvel::Scripts::Utilities::ColliderEventsListeners
