#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A decoded sound: 16-bit PCM, interleaved, at its own sample rate. Immutable and shared.
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

    /// Decodes a WAV file. A file that cannot be read is reported and yields nullptr.
    static std::shared_ptr<const AudioClip> LoadWav(const std::string& file);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    const std::vector<std::int16_t>& Samples() const { return samples_; }
    std::size_t FrameCount() const { return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0; }
    /// Seconds at the clip's own rate.
    double Length() const { return sampleRate_ > 0 ? static_cast<double>(FrameCount()) / sampleRate_ : 0.0; }
    /// Unique for the life of the process; devices key their converted copies on it.
    std::uint64_t Id() const { return id_; }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<std::int16_t> samples_;
    std::uint64_t id_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace engine
