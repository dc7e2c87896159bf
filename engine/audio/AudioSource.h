#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/platform/AudioDevice.h"

namespace engine {

class AudioClip;

/// A sound source on a scene object: plays its clip (looping or once) and one-shots over it,
/// through a voice of the current audio device.
class AudioSource : public Component {
public:
    /// What Play starts.
    std::shared_ptr<const AudioClip> clip;
    /// Starts the clip when the component is enabled.
    bool playOnAwake = true;
    /// Read by Play.
    bool loop = false;

    float Volume() const { return volume_; }
    /// Clamped to [0, 1].
    void SetVolume(float volume);
    float Pitch() const { return pitch_; }
    /// Applies from the next Play or one-shot.
    void SetPitch(float pitch);

    /// Starts the clip from its beginning (unpausing).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    /// Plays `oneShotClip` once at Volume × `volumeScale`; nothing for a missing clip.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShotClip, float volumeScale = 1.0f);

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    /// The voice on the current device, created on first use (and again after a device change).
    AudioDevice::Voice Voice();
    AudioDevice::Voice voice_ = AudioDevice::NoVoice;
    unsigned generation_ = 0;
    float volume_ = 1;
    float pitch_ = 1;
};

} // namespace engine
