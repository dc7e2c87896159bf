#pragma once
#include "engine/core/Component.h"

namespace engine {
class Animator;
class MeshRenderer;
} // namespace engine

namespace Kestrun::Content {

/// The unit's animation controller: turns the animator's "Speed", "Offset", "Is Attacking" and
/// "Is Dancing" into the renderer's running cycle and poses.
class UnitRig : public engine::Component {
public:
    engine::Animator* animator = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    /// Running cycles per second at animation speed 1.
    float cycleRate = 2.2f;

protected:
    void OnEnabled() override;
    void OnLateFrame() override;

private:
    float phase = -1;
};

} // namespace Kestrun::Content
