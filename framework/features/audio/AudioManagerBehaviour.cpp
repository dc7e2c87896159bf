/*
 * Plays effects and music for the sound service and holds its mute state. Creation builds the
 * sources first and applies the saved mute value last, since that step touches the music channels.
 * PlayMusic flips activeMusicSourceIndex to the incoming channel and then starts the fade routine,
 * which reads the index again on each step; pause, resume and mute act on the same index.
 */
#include "framework/features/audio/AudioManagerBehaviour.h"

#include <algorithm>
#include <string>

#include <glm/common.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/SaveManager.h"
#include "framework/features/audio/AudioManager.h"

namespace Corvel::Scripts::Systems::AudioSystem {
using SaveSystem::SaveManager;

void AudioManagerBehaviour::OnCreated() {
    // The component always comes with its own source.
    if (!GetComponent<engine::AudioSource>()) Owner().AddComponent<engine::AudioSource>()->playOnAwake = false;
    SetupReferences();
}

void AudioManagerBehaviour::SetupReferences() {
    thisAudioSource = GetComponent<engine::AudioSource>();
    auto* holder = engine::SceneObject::Create("Music Audio Sources", &GetTransform());
    for (int i = 0; i < 2; ++i) {
        auto* channel = engine::SceneObject::Create("Music Audio Source " + std::to_string(i + 1),
                                                    &holder->GetTransform());
        auto* source = channel->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->loop = true;
        musicAudioSources[i] = source;
    }
    // Going through SetIsMuted gives both new channels their volume; it also raises the event and
    // saves the loaded value again.
    SetIsMuted(SaveManager::Load<bool>(Core::CorvelSaveKeys::IsMuted, false));
}

engine::AudioSource* AudioManagerBehaviour::MusicAudioSource(int index) const {
    // An index other than 0 or 1 gives null rather than reading past the array, so callers test
    // the result.
    return index == 0 || index == 1 ? musicAudioSources[index].Get() : nullptr;
}

void AudioManagerBehaviour::SetIsMuted(bool value) {
    // Set before the event is raised, so a listener asking this component sees the new value;
    // MusicVolume below depends on it too.
    isMuted = value;
    AudioManager::OnAudioStateChange.Invoke();
    for (auto& channel : musicAudioSources)
        if (channel) channel->SetVolume(MusicVolume());
    if (auto* active = MusicAudioSource(activeMusicSourceIndex)) {
        if (isMuted)
            active->Pause();
        else
            active->UnPause();
    }
    SaveManager::Save<bool>(Core::CorvelSaveKeys::IsMuted, isMuted);
}

void AudioManagerBehaviour::PlayOneShot(const std::shared_ptr<const engine::AudioClip>& audioClip, float volumeScale) {
    // An effect requested while muted is dropped, not held for later.
    if (isMuted || !audioClip || !thisAudioSource) return;
    thisAudioSource->PlayOneShot(audioClip, volumeScale);
}

void AudioManagerBehaviour::PlayMusic(const std::shared_ptr<const engine::AudioClip>& clip, float fadeDuration) {
    if (!clip) return;
    // Swaps 0 and 1; the index starts at 0, so the first clip plays on channel 1.
    activeMusicSourceIndex = 1 - activeMusicSourceIndex;
    auto* active = MusicAudioSource(activeMusicSourceIndex);
    if (!active) return;
    active->clip = clip;
    active->Play();
    StartRoutine(AnimateMusicCrossFade(fadeDuration));
}

engine::Routine AudioManagerBehaviour::AnimateMusicCrossFade(float duration) {
    float percent = 0;
    if (auto* active = MusicAudioSource(activeMusicSourceIndex)) {
        active->SetVolume(0);
        active->Play();
    }
    while (percent < 1) {
        // A fade of no length (or a negative one) completes in its first step.
        percent = duration > 0 ? percent + engine::Time::DeltaTime() / duration : 1.0f;
        const float t = std::clamp(percent, 0.0f, 1.0f);
        // The target follows the switch, so muting mid-fade never lets music rise again.
        const float target = MusicVolume();
        // With a target of 0.25 and a 2 second fade, t is 0.25 after half a second: the incoming
        // channel is at 0.0625 and the outgoing one at 0.1875.
        if (auto* active = MusicAudioSource(activeMusicSourceIndex)) active->SetVolume(glm::mix(0.0f, target, t));
        if (auto* other = MusicAudioSource(1 - activeMusicSourceIndex)) other->SetVolume(glm::mix(target, 0.0f, t));
        co_await engine::NextFrame{};
    }
    // Runs a frame after the last step, when the outgoing channel is already at volume 0; without
    // it the looping clip would play on silently.
    if (auto* other = MusicAudioSource(1 - activeMusicSourceIndex)) other->Stop();
}

void AudioManagerBehaviour::PauseMusic() {
    if (auto* active = MusicAudioSource(activeMusicSourceIndex)) active->Pause();
}

void AudioManagerBehaviour::ResumeMusic() {
    if (auto* active = MusicAudioSource(activeMusicSourceIndex)) active->UnPause();
}

} // namespace Corvel::Scripts::Systems::AudioSystem
