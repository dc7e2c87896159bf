/*
 * Sizes a ground circle from the crowd's unit-count event and, when the count reaches zero, runs a
 * routine that enlarges and fades it. Within one life of the crowd the circle never shrinks,
 * because maxValue remembers the largest count seen. After the burst starts it no longer listens
 * until it is enabled again, as Rearm does.
 */
#include "game/presentation/CrowdCircle.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/crowds/Crowd.h"

namespace Kestrun::Scripts::UI {

const int CrowdCircle::BaseColor = engine::PropertyToId("_BaseColor");

void CrowdCircle::OnCreated() {
    if (renderer && crowd) renderer->SetColor(BaseColor, crowd->colorSettings->uiColor);
}

void CrowdCircle::OnEnabled() {
    if (crowd) crowd->OnUnitCountChange.Add(this, &CrowdCircle::HandleCrowdVolumeUpdate);
}

void CrowdCircle::OnDisabled() {
    if (crowd) crowd->OnUnitCountChange.Remove(this, &CrowdCircle::HandleCrowdVolumeUpdate);
}

void CrowdCircle::HandleCrowdVolumeUpdate(int value, int) {
    if (value > maxValue) {
        // A crowd radius of 5 gives a scale of 13.
        GetTransform().SetLocalScale(2.0f * crowd->CrowdRadius() + 3.0f);
        maxValue = value;
    }
    if (value == 0) {
        StartRoutine(Burst());
        // Units that join after this point must not resize a circle that is bursting.
        crowd->OnUnitCountChange.Remove(this, &CrowdCircle::HandleCrowdVolumeUpdate);
    }
}

void CrowdCircle::Rearm() {
    // Passing through the disabled state drops a subscription still held, so that enabling does
    // not add a second one.
    SetEnabled(false);
    maxValue = 0;
    if (renderer && crowd) renderer->SetColor(BaseColor, crowd->colorSettings->uiColor);
    SetEnabled(true);
    // The crowd may have refilled while the circle was not listening, so its size is set here. An
    // empty crowd is skipped, since a count of 0 would start the burst.
    if (crowd && crowd->UnitCount() > 0) HandleCrowdVolumeUpdate(crowd->UnitCount(), 0);
}

engine::Routine CrowdCircle::Burst() {
    co_await engine::WaitSeconds{delay};
    // Read after the delay, so the burst grows from the size the circle has by then.
    const float startScale = GetTransform().LocalScale().x;
    const float endScale = 30.0f;
    const engine::Color startColor = crowd ? crowd->colorSettings->uiColor : engine::Color::White();
    const engine::Color endColor = startColor.WithAlpha(0.0f);
    float elapsed = 0;
    while (elapsed < fadeDuration) {
        elapsed += engine::Time::DeltaTime();
        // The last frame usually runs past the end: 0.51 s of a 0.5 s fade would give 1.02, which
        // is held at 1.
        const float t = std::clamp(elapsed / fadeDuration, 0.0f, 1.0f);
        const float k = engine::EvaluateEase(ease, t);
        const float fade = fadeEase ? engine::EvaluateEase(*fadeEase, t) : k;
        GetTransform().SetLocalScale(startScale + (endScale - startScale) * k);
        if (renderer) renderer->SetColor(BaseColor, engine::Color::Lerp(startColor, endColor, fade));
        co_await engine::NextFrame{};
    }
}

} // namespace Kestrun::Scripts::UI
