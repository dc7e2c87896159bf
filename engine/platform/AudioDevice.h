#pragma once
#include <memory>
#include <string>
#include <utility>

namespace engine {

class AudioClip;

/// Sound output. A voice is one sound source's channel: it plays one clip (looping or not) that
/// can be paused, plus any number of overlapping one-shots. Volume is 0..1; pitch scales speed.
/// Implementations: SdlAudioDevice (the sound card, or SDL's dummy and disk drivers),
/// HeadlessAudioDevice (keeps state, plays nothing) and RecordingAudioDevice (tests).
class AudioDevice {
public:
    using Voice = int;
    static constexpr Voice NoVoice = -1;

    virtual ~AudioDevice() = default;

    /// The driver's name ("pulseaudio", "dummy", "disk", "headless", ...).
    virtual std::string Name() const = 0;

    /// A new voice at volume 1 and pitch 1, or NoVoice when the device has none left.
    virtual Voice CreateVoice() = 0;
    virtual void DestroyVoice(Voice voice) = 0;

    /// Starts `clip` from its beginning, replacing what the voice played; unpauses it.
    virtual void Play(Voice voice, const std::shared_ptr<const AudioClip>& clip, bool loop) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual void Pause(Voice voice) = 0;
    /// Continues a paused voice; does nothing otherwise.
    virtual void Resume(Voice voice) = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;
    /// Takes effect from the next Play or one-shot.
    virtual void SetPitch(Voice voice, float pitch) = 0;
    /// Whether the voice's clip is sounding (not stopped, not paused, not finished).
    virtual bool IsPlaying(Voice voice) const = 0;
    /// Plays `clip` once at the voice's volume × `volumeScale` and its pitch, over whatever it plays.
    virtual void PlayOneShot(Voice voice, const std::shared_ptr<const AudioClip>& clip, float volumeScale) = 0;
};

/// The process's sound output. Until a device is installed, a HeadlessAudioDevice serves.
class Audio {
public:
    static AudioDevice& Device();
    /// Replaces the device; sound sources acquire new voices from it on their next use.
    static void SetDevice(std::unique_ptr<AudioDevice> device);
    template <class T, class... A>
    static T& Install(A&&... args) {
        auto device = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *device;
        SetDevice(std::move(device));
        return ref;
    }
    /// Changes every time the device is replaced.
    static unsigned Generation();
};

} // namespace engine
