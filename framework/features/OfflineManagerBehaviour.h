#pragma once
#include <functional>

#include "engine/core/Component.h"

namespace Corvel::Scripts::Systems::OfflineSystem {

/// Turns the application's pause and focus notices into going offline and coming back.
/// A device that sends both kinds runs each action twice per departure or return.
class OfflineManagerBehaviour : public engine::Component {
public:
    std::function<void()> GoToOfflineAction = [] {};
    std::function<void()> ReturnToOnlineAction = [] {};

protected:
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
};

} // namespace Corvel::Scripts::Systems::OfflineSystem
