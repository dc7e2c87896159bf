#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Small deterministic sound generators (mono, 16-bit) and a WAV writer, so the program can make
/// its own sounds instead of shipping recordings.
class SoundSynth {
public:
    using Samples = std::vector<std::int16_t>;

    /// A sine tone sweeping linearly from `startHz` to `endHz`, with a short attack and an
    /// exponential decay (`decayPerSecond`, 0 for a flat tone) so it never clicks.
    static Samples Tone(double startHz, double endHz, double seconds, int sampleRate, double amplitude,
                        double decayPerSecond = 0.0);
    /// White noise shaped by a fast decay: a percussive burst. Same seed, same samples.
    static Samples NoiseBurst(double seconds, int sampleRate, double amplitude, double decayPerSecond,
                              std::uint32_t seed);
    /// Notes of equal length (frequencies in Hz, 0 for a rest), each with its own soft envelope.
    static Samples Melody(const std::vector<double>& notesHz, double noteSeconds, int sampleRate, double amplitude);
    /// Sums `add` into `into` (growing it as needed), saturating at the 16-bit range.
    static void Mix(Samples& into, const Samples& add);

    /// Writes 16-bit PCM WAV atomically (temporary file, then rename). False, reported, on failure.
    static bool WriteWav(const std::string& file, int sampleRate, int channels, const Samples& samples);
};

} // namespace engine
