#pragma once
#include <string>
#include <vector>

#include "engine/platform/HeadlessAudioDevice.h"

namespace engine {

/// A headless device that also writes down what would be heard: every start, stop, pause, resume
/// and one-shot, with the volume and pitch it would sound at. For tests.
class RecordingAudioDevice final : public HeadlessAudioDevice {
public:
    enum class Kind { Play, Stop, Pause, Resume, OneShot };
    struct Entry {
        Kind kind;
        Voice voice;
        std::string clip;
        float volume;
        float pitch;
        bool loop;
    };

    std::string Name() const override { return "recording"; }
    void Play(Voice voice, const std::shared_ptr<const AudioClip>& clip, bool loop) override;
    void Stop(Voice voice) override;
    void Pause(Voice voice) override;
    void Resume(Voice voice) override;
    void PlayOneShot(Voice voice, const std::shared_ptr<const AudioClip>& clip, float volumeScale) override;

    const std::vector<Entry>& Entries() const { return entries_; }
    std::vector<Entry> OfKind(Kind kind) const;
    void Clear() { entries_.clear(); }

private:
    void Record(Kind kind, Voice voice, const std::shared_ptr<const AudioClip>& clip, float volume);
    std::vector<Entry> entries_;
};

} // namespace engine
