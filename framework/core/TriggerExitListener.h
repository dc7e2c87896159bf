#pragma once
#include "engine/physics/TriggerContact.h"
#include "framework/core/TriggerEventListener.h"

namespace Corvel::Scripts::Utilities::ColliderEventsListeners {

/// Forwards a 3D collider leaving the object's trigger volume.
class TriggerExitListener : public TriggerEventListener {
protected:
    void OnTriggerExit(const engine::TriggerContact& contact) override { TriggerAction.Invoke(*contact.other); }
};

} // namespace Corvel::Scripts::Utilities::ColliderEventsListeners
