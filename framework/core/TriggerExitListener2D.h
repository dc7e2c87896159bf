#pragma once
#include "engine/physics/TriggerContact2D.h"
#include "framework/core/TriggerEventListener2D.h"

namespace Corvel::Scripts::Utilities::ColliderEventsListeners {

/// Forwards a 2D collider leaving the object's 2D trigger.
class TriggerExitListener2D : public TriggerEventListener2D {
protected:
    void OnTriggerExit2D(const engine::TriggerContact2D& contact) override { TriggerAction2D.Invoke(*contact.other); }
};

} // namespace Corvel::Scripts::Utilities::ColliderEventsListeners
