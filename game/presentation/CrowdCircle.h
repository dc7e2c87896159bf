#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"

namespace engine {
class MeshRenderer;
}
namespace Kestrun::Scripts::Systems::Crowds {
class Crowd;
}

namespace Kestrun::Scripts::UI {

/// A coloured circle on the ground that grows with the crowd and bursts away when it is wiped out.
class CrowdCircle : public engine::Component {
public:
    static const int BaseColor;

    float fadeDuration = 0.5f;
    float delay = 1;
    engine::Ease ease = engine::Ease::OutQuad;
    /// The fade of the burst; when unset the colour follows the scale's `ease`.
    std::optional<engine::Ease> fadeEase;
    Systems::Crowds::Crowd* crowd = nullptr;
    engine::MeshRenderer* renderer = nullptr;

    void HandleCrowdVolumeUpdate(int value, int delta);
    /// Brings the circle back for a new life of its crowd (a crowd emptied and refilled, as the
    /// player's is for every level): disabled, which stops a running burst, reset to a fresh
    /// circle of the crowd's colour and size, and enabled again, so it listens once more.
    void Rearm();
    int MaxValue() const { return maxValue; }

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    engine::Routine Burst();
    int maxValue = 0;
};

} // namespace Kestrun::Scripts::UI
