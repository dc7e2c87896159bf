/*
 * Drives a chest's opening from one number, opened: negative while waiting for the Animator's
 * flag, rising from 0 to 1 as the lid turns, then staying at 1 so the opening never repeats.
 */
#include "content/ChestOpener.h"

#include <algorithm>

#include "content/Build.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/Time.h"
#include "game/level/Chest.h"

namespace Kestrun::Content {
using namespace Scripts::Systems::LevelGeneration;

void ChestOpener::OnFrame() {
    auto* chest = GetComponent<Chest>();
    auto* anim = GetComponent<engine::Animator>();
    if (!chest || !anim || !lid) return;
    if (opened < 0) {
        if (!anim->GetBool(Chest::IsOpen)) return;
        opened = 0;
        chest->OnPrepareToOpen();
        if (auto* fx = dynamic_cast<engine::ParticleEffect*>(burst)) fx->Play();
    }
    if (opened >= 1) return;
    // Takes 0.6 seconds; the clamp makes the lid end exactly at -110 degrees.
    opened = std::min(1.0f, opened + engine::Time::DeltaTime() / 0.6f);
    // Fast start, slow finish: at opened 0.5, eased is 0.75 and the lid stands at -82.5 degrees.
    const float eased = 1.0f - (1.0f - opened) * (1.0f - opened);
    lid->SetLocalRotation(Build::Euler(-110.0f * eased, 0, 0));
    if (opened >= 1) chest->OnOpened();
}

} // namespace Kestrun::Content
