#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

/// Sound through SDL2_mixer. Voices own reserved mixer channels; one-shots take any free channel
/// of the rest. Clips are converted to the device's format once per pitch and cached.
class SdlAudioDevice final : public AudioDevice {
public:
    static constexpr int kVoiceChannels = 16;
    static constexpr int kOneShotChannels = 16;

    /// Opens the sound card; when none opens, shuts audio down and opens SDL's silent "dummy"
    /// driver instead, so the program runs the same. Null only when even that fails, or when the
    /// mixer library cannot be loaded (reported).
    static std::unique_ptr<SdlAudioDevice> Open();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::string Name() const override { return driver_; }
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

    int Frequency() const { return frequency_; }
    int OutputChannels() const { return channels_; }

private:
    SdlAudioDevice() = default;
    struct Slot {
        bool used = false;
        float volume = 1;
        float pitch = 1;
        bool started = false;
        // Kept here: the mixer marks a pause with the tick count, so a pause in the first
        // millisecond after the audio starts does not register there.
        bool paused = false;
    };
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        std::uint64_t clipId = 0;
        int pitchKey = 0;
        std::vector<std::uint8_t> data;
        Mix_Chunk* chunk = nullptr;
    };
    Slot* Find(Voice voice);
    const Slot* Find(Voice voice) const;
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip, float pitch);
    void Release(Converted& entry);
    void Evict();
    static bool Sounding(const Converted& entry);

    std::string driver_;
    int frequency_ = 0;
    int channels_ = 0;
    std::uint16_t format_ = 0;
    std::vector<Slot> slots_ = std::vector<Slot>(kVoiceChannels);
    std::list<Converted> cache_; // most recently used first
};

} // namespace engine
