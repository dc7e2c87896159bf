#pragma once
#include "engine/core/Component.h"

namespace engine {
class Animator;
class MeshRenderer;
} // namespace engine

namespace Kestrun::Content {

/// The giant's animation controller: it breathes while it waits, raises its fists once it blocks
/// ("IsBlocking") and flinches at each "Hit", which it takes from the animator.
class GiantRig : public engine::Component {
public:
    engine::Animator* animator = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    /// Radians of the idle and blocking cycles per second.
    float cycleRate = 2.4f;
    /// How long a flinch shows, in seconds.
    float flinchTime = 0.14f;

protected:
    void OnEnabled() override;
    void OnLateFrame() override;

private:
    float phase = 0;
    float flinch = 0;
};

} // namespace Kestrun::Content
