/*
 * Raises the pitch with each PlayEffect call and lowers it every frame, passing both changes
 * through SetCurrentPitch to keep the bounds.
 */
#include "framework/features/audio/CustomAudioPitchController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "framework/features/audio/AudioManager.h"

namespace Corvel::Scripts::Utilities {

void CustomAudioPitchController::SetCurrentPitch(float value) {
    // Not std::clamp: authored bounds may come in the wrong order, which must not be undefined.
    currentPitch = std::min(std::max(value, minPitch), maxPitch);
}

void CustomAudioPitchController::OnSceneStart() { SetCurrentPitch(startPitch); }

void CustomAudioPitchController::OnFrame() {
    SetCurrentPitch(currentPitch - pitchDecrementSpeed * engine::Time::DeltaTime());
}

void CustomAudioPitchController::PlayEffect() {
    if (auto* source = audioSource.Get()) {
        // Applied before the step up: with the defaults, two quick plays sound at about 1.0 and
        // 1.1, and 0.2 seconds of decay undoes one step.
        source->SetPitch(currentPitch);
        if (!Systems::AudioSystem::AudioManager::IsMuted()) source->PlayOneShot(audioClip, volume);
    }
    SetCurrentPitch(currentPitch + pitchIncrementStep);
}

} // namespace Corvel::Scripts::Utilities
