#pragma once
#include "engine/physics/TriggerContact.h"
#include "framework/core/TriggerEventListener.h"

namespace Corvel::Scripts::Utilities::ColliderEventsListeners {

/// Forwards a 3D collider entering the object's trigger volume.
class TriggerEnterListener : public TriggerEventListener {
protected:
    void OnTriggerEnter(const engine::TriggerContact& contact) override { TriggerAction.Invoke(*contact.other); }
};

} // namespace Corvel::Scripts::Utilities::ColliderEventsListeners
