/*
 * Routes pausing and losing focus to the departure action, and their opposites to the return
 * action.
 */
#include "framework/features/OfflineManagerBehaviour.h"

namespace Corvel::Scripts::Systems::OfflineSystem {

void OfflineManagerBehaviour::OnApplicationPause(bool paused) {
    auto& action = paused ? GoToOfflineAction : ReturnToOnlineAction;
    // Calling an empty std::function throws, so an action that was cleared is skipped.
    if (action) action();
}

void OfflineManagerBehaviour::OnApplicationFocus(bool focused) {
    auto& action = focused ? ReturnToOnlineAction : GoToOfflineAction;
    if (action) action();
}

} // namespace Corvel::Scripts::Systems::OfflineSystem
