#pragma once
#include "engine/core/Component.h"

namespace Corvel::Scripts::Systems::AnalyticsSystem {

/// Activates the social SDK when created and every time the application returns from pause,
/// initialising it first when needed (never twice at once).
class FacebookManagerBehaviour : public engine::Component {
public:
    /// True while an initialisation this component started is pending.
    bool IsInitializing() const { return isInitializing; }

protected:
    void OnCreated() override;
    void OnApplicationPause(bool paused) override;

private:
    void Activate();
    bool isInitializing = false;
};

} // namespace Corvel::Scripts::Systems::AnalyticsSystem
