/*
 * Stops the crowd with a single zero move on entry.
 */
#include "game/crowds/StateCrowdIdle.h"

#include "game/crowds/IControllable.h"

namespace Kestrun::Scripts::Systems::Crowds {

void StateCrowdIdle::OnStateEnter() {
    if (movement) movement->Move(glm::vec3(0.0f));
}

} // namespace Kestrun::Scripts::Systems::Crowds
