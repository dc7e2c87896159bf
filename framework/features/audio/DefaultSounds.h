#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class SoundBank;
} // namespace engine

namespace Corvel::Scripts::Systems::AudioSystem {

/// The framework's own sounds, synthesised (never recorded or downloaded) and kept as WAV files
/// in the data folder, written the first time they are loaded; a file replaced by hand is used as
/// it is. Nothing is made or written at launch: the program loads them when it is ready to.
class DefaultSounds {
public:
    static constexpr const char* Click = "Click";
    static constexpr const char* Pop = "Pop";
    static constexpr const char* Coin = "Coin";
    /// A calm loop (for a menu) and a driving one (for play).
    static constexpr const char* MusicA = "Music A";
    static constexpr const char* MusicB = "Music B";
    static constexpr int SampleRate = 22050;

    static const std::vector<std::string>& Names();
    /// "<data folder>/sounds".
    static std::string Folder();
    /// The samples of a named sound (mono, SampleRate); empty for an unknown name.
    static std::vector<std::int16_t> Generate(const std::string& name);
    /// Writes every sound missing from `folder`; false if one couldn't be written (reported).
    static bool EnsureWritten(const std::string& folder);
    /// The named sound from Folder(), written first if missing (or unreadable); null for an
    /// unknown name. Loaded once per process.
    static std::shared_ptr<const engine::AudioClip> Load(const std::string& name);
    /// The bank behind the calls above.
    static engine::SoundBank& Bank();
};

} // namespace Corvel::Scripts::Systems::AudioSystem
