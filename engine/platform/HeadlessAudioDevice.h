#pragma once
#include <string>
#include <vector>

#include "engine/platform/AudioDevice.h"

namespace engine {

/// A device without sound: it keeps every voice's state so the program behaves as with a sound
/// card. A clip that does not loop counts as playing until stopped.
class HeadlessAudioDevice : public AudioDevice {
public:
    struct VoiceState {
        bool used = false;
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        bool playing = false;
        bool paused = false;
        float volume = 1;
        float pitch = 1;
    };

    std::string Name() const override { return "headless"; }
    Voice CreateVoice() override;
    void DestroyVoice(Voice voice) override;
    void Play(Voice voice, const std::shared_ptr<const AudioClip>& clip, bool loop) override;
    void Stop(Voice voice) override;
    void Pause(Voice voice) override;
    void Resume(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;
    void SetPitch(Voice voice, float pitch) override;
    bool IsPlaying(Voice voice) const override;
    void PlayOneShot(Voice voice, const std::shared_ptr<const AudioClip>& clip, float volumeScale) override;

    /// The state of a voice (a default state for an unknown one).
    const VoiceState& State(Voice voice) const;
    int LiveVoices() const;

private:
    VoiceState* Find(Voice voice);
    std::vector<VoiceState> voices_;
};

} // namespace engine
