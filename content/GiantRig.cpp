#include "content/GiantRig.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/FigurePose.h"
#include "engine/render/MeshRenderer.h"
#include "game/crowds/Giant.h"

namespace Kestrun::Content {
namespace {
using Scripts::Systems::Crowds::Giant;

// Waiting: the arms hang and sway a little, the body rises and falls.
const engine::FigurePose kIdle = {
    .arms = {{.rest = -0.08f, .amplitude = 0.1f}, {.rest = -0.08f, .amplitude = -0.1f}},
    .bob = 0.04f,
};
// Blocking: fists up in front, pumping, a stomp from foot to foot.
const engine::FigurePose kBlock = {
    .legs = {.amplitude = 0.12f},
    .arms = {{.rest = -1.3f, .amplitude = 0.25f, .frequency = 2.0f},
             {.rest = -1.3f, .amplitude = -0.25f, .frequency = 2.0f}},
    .bob = 0.05f,
};
// Struck: thrown back for a moment, arms flung up.
const engine::FigurePose kFlinch = {
    .arms = {{.rest = -2.2f}, {.rest = -2.2f}},
    .lean = -0.12f,
};
} // namespace

void GiantRig::OnEnabled() {
    phase = 0;
    flinch = 0;
}

void GiantRig::OnLateFrame() {
    if (!animator || !renderer) return;
    const float dt = engine::Time::DeltaTime();
    if (animator->ConsumeTrigger(Giant::Hit)) flinch = flinchTime;
    flinch = std::max(0.0f, flinch - dt);
    phase = std::fmod(phase + dt * cycleRate, 2000.0f * 3.14159265f);
    auto& a = renderer->animation;
    a.pose = flinch > 0 ? &kFlinch : animator->GetBool(Giant::IsBlocking) ? &kBlock : &kIdle;
    a.speed = 1;
    a.phase = phase;
}

} // namespace Kestrun::Content
