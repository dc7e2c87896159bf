#pragma once
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace Corvel::Scripts::Systems::AudioSystem {

/// Owns the sound sources of the sound service: its own source for effects and two looping
/// music channels on child objects, and runs the music cross-fades.
class AudioManagerBehaviour : public engine::Component {
public:
    static constexpr float DefaultMusicVolume = 0.25f;

    bool IsMuted() const { return isMuted; }
    /// Stores and persists the switch, raises the audio-state notice, silences (and pauses) or
    /// restores the music.
    void SetIsMuted(bool value);

    void PlayOneShot(const std::shared_ptr<const engine::AudioClip>& audioClip, float volumeScale);
    void PlayMusic(const std::shared_ptr<const engine::AudioClip>& clip, float fadeDuration);
    void PauseMusic();
    void ResumeMusic();

    /// Finds the effects source, builds the two music channels and loads the mute switch.
    void SetupReferences();
    engine::Routine AnimateMusicCrossFade(float duration);

    engine::AudioSource* MusicAudioSource(int index) const;
    engine::AudioSource* ThisAudioSource() const { return thisAudioSource.Get(); }
    int ActiveMusicSourceIndex() const { return activeMusicSourceIndex; }

protected:
    void OnCreated() override;

private:
    float MusicVolume() const { return isMuted ? 0.0f : DefaultMusicVolume; }

    std::array<engine::Ref<engine::AudioSource>, 2> musicAudioSources;
    engine::Ref<engine::AudioSource> thisAudioSource;
    int activeMusicSourceIndex = 0;
    bool isMuted = false;
};

} // namespace Corvel::Scripts::Systems::AudioSystem
