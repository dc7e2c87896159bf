/*
 * Puts a static front on a sound component: Initialize obtains the component and keeps a reference
 * to it, and the mute and playback calls look it up afresh and pass their arguments on unchanged.
 * The mute state, the clip checks and the fades live in the component, so no copy here has to be
 * kept in step. Reset drops the reference and the event's listeners together.
 */
#include "framework/features/audio/AudioManager.h"

#include "engine/core/Statics.h"
#include "framework/core/CorvelCore.h"
#include "framework/features/audio/AudioManagerBehaviour.h"

namespace Corvel::Scripts::Systems::AudioSystem {

void AudioManager::Initialize() {
    engine::Statics::Register(&AudioManager::Reset);
    // No sound is made or read here: that waits until the program has shown its first frame.
    audioManagerBehaviour = Core::CorvelCore::InitializeManagerBehaviour<AudioManagerBehaviour>();
}

void AudioManager::Reset() {
    audioManagerBehaviour.Reset();
    OnAudioStateChange.Clear();
}

bool AudioManager::IsMuted() {
    auto* behaviour = audioManagerBehaviour.Get();
    // With no component this reports unmuted, so a caller that plays through its own source is not
    // held back.
    return behaviour && behaviour->IsMuted();
}

void AudioManager::Mute() {
    if (auto* behaviour = audioManagerBehaviour.Get()) behaviour->SetIsMuted(true);
}

void AudioManager::UnMute() {
    if (auto* behaviour = audioManagerBehaviour.Get()) behaviour->SetIsMuted(false);
}

void AudioManager::PlaySfx(const std::shared_ptr<const engine::AudioClip>& audioClip, float volume) {
    if (auto* behaviour = audioManagerBehaviour.Get()) behaviour->PlayOneShot(audioClip, volume);
}

void AudioManager::PlayMusic(const std::shared_ptr<const engine::AudioClip>& clip, float fadeDuration) {
    if (auto* behaviour = audioManagerBehaviour.Get()) behaviour->PlayMusic(clip, fadeDuration);
}

void AudioManager::PauseMusic() {
    if (auto* behaviour = audioManagerBehaviour.Get()) behaviour->PauseMusic();
}

void AudioManager::ResumeMusic() {
    if (auto* behaviour = audioManagerBehaviour.Get()) behaviour->ResumeMusic();
}

} // namespace Corvel::Scripts::Systems::AudioSystem
