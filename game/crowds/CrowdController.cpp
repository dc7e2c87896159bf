/*
 * Looks up the object's movement when created, for the states to command.
 */
#include "game/crowds/CrowdController.h"

#include "game/crowds/IControllable.h"

namespace Kestrun::Scripts::Systems::Crowds {

void CrowdController::OnCreated() {
    for (auto& c : Owner().Components())
        if (auto* m = dynamic_cast<IControllable*>(c.get())) {
            movement = m;
            break;
        }
    // Last, so the base class's setup already finds movement set.
    StateManager::OnCreated();
}

} // namespace Kestrun::Scripts::Systems::Crowds
