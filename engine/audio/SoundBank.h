#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

/// Named sounds made by recipes (mono, one sample rate) and kept as WAV files in a folder: a file
/// there is used as it is, so a sound can be replaced by hand; a missing or unreadable one is made
/// again and written. Clips are loaded once and shared.
class SoundBank {
public:
    using Recipe = std::function<std::vector<std::int16_t>()>;

    explicit SoundBank(int sampleRate) : sampleRate_(sampleRate) {}

    /// Adds (or replaces) the recipe of a sound.
    void Add(const std::string& name, Recipe recipe);
    int SampleRate() const { return sampleRate_; }
    /// In the order they were added.
    const std::vector<std::string>& Names() const { return names_; }
    bool Has(const std::string& name) const { return recipes_.count(name) > 0; }
    /// The samples of a named sound; empty for an unknown name.
    std::vector<std::int16_t> Generate(const std::string& name) const;
    /// "<folder>/<name>.wav".
    static std::string FileOf(const std::string& folder, const std::string& name);
    /// Writes every sound missing from `folder`; false if one couldn't be written (reported).
    bool EnsureWritten(const std::string& folder) const;
    /// The named sound from `folder` (made and written first if missing or unreadable; kept in
    /// memory if it cannot be written); null, reported, for an unknown name.
    std::shared_ptr<const AudioClip> Load(const std::string& folder, const std::string& name);
    /// Forgets the loaded clips.
    void Forget() { loaded_.clear(); }

private:
    int sampleRate_;
    std::vector<std::string> names_;
    std::map<std::string, Recipe> recipes_;
    std::map<std::string, std::shared_ptr<const AudioClip>> loaded_;
};

} // namespace engine
