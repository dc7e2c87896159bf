#pragma once
#include "engine/core/Component.h"

namespace Kestrun::Scripts::Systems::ScreenShake {

/// Marks a camera object to be shaken (through its local position) while enabled.
class ScreenShakeBehaviour : public engine::Component {
protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

} // namespace Kestrun::Scripts::Systems::ScreenShake
