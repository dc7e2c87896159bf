#pragma once
#include "engine/physics/TriggerContact.h"
#include "framework/core/TriggerEventListener.h"

namespace Corvel::Scripts::Utilities::ColliderEventsListeners {

/// Forwards each physics step a 3D collider stays inside the object's trigger volume.
class TriggerStayListener : public TriggerEventListener {
protected:
    void OnTriggerStay(const engine::TriggerContact& contact) override { TriggerAction.Invoke(*contact.other); }
};

} // namespace Corvel::Scripts::Utilities::ColliderEventsListeners
