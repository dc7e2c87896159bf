/*
 * Turns a unit's animator parameters into the pose, speed and phase on its renderer, once per late
 * frame. The phase accumulates here from frame to frame; enabling resets it to a negative mark,
 * which makes the next update seed it again.
 */
#include "content/UnitRig.h"

#include <algorithm>

#include "content/UnitPoses.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "game/crowds/Unit.h"

namespace Kestrun::Content {
using Scripts::Systems::Crowds::Unit;

void UnitRig::OnEnabled() { phase = -1; }

void UnitRig::OnLateFrame() {
    if (!animator || !renderer) return;
    auto& a = renderer->animation;
    const float speed = std::clamp(animator->GetFloat(Unit::Speed), 0.0f, 3.0f);
    // Dancing wins when both flags are set.
    if (animator->GetBool(Unit::IsDancing))
        a.pose = &UnitPoses::Dance;
    else if (animator->GetBool(Unit::IsAttacking))
        a.pose = &UnitPoses::Attack;
    else
        a.pose = &UnitPoses::Run;
    a.speed = speed;
    // "Offset" de-phases units so a crowd never runs in step.
    if (phase < 0) phase = animator->GetFloat(Unit::Offset);
    phase += engine::Time::DeltaTime() * cycleRate * speed;
    // Phase counts cycles, so dropping a whole 1000 keeps the point within the stride while the
    // float stays small enough for fine steps.
    if (phase > 1000.0f) phase -= 1000.0f;
    a.phase = phase;
}

} // namespace Kestrun::Content
