#pragma once
#include "engine/physics/TriggerContact2D.h"
#include "framework/core/TriggerEventListener2D.h"

namespace Corvel::Scripts::Utilities::ColliderEventsListeners {

/// Forwards each physics step a 2D collider stays inside the object's 2D trigger.
class TriggerStayListener2D : public TriggerEventListener2D {
protected:
    void OnTriggerStay2D(const engine::TriggerContact2D& contact) override { TriggerAction2D.Invoke(*contact.other); }
};

} // namespace Corvel::Scripts::Utilities::ColliderEventsListeners
