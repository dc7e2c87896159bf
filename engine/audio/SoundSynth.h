#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

/// Small deterministic sound generators (mono, 16-bit) and a WAV writer, so the program can make
/// its own sounds instead of shipping recordings. Designed sounds are composed in a float Buffer
/// with AddTone and AddNoise, then turned into samples by Render.
class SoundSynth {
public:
    using Samples = std::vector<std::int16_t>;
    using Buffer = std::vector<float>;

    /// The shape of one note: a smooth rise over `attack`, an exponential fall (time constant
    /// `decay`) toward the `sustain` level, and a smooth fall to silence over the last `release`
    /// seconds, so a note never starts or stops with a jump. Seconds and 0..1.
    struct Envelope {
        double attack = 0.005;
        double decay = 0.2;
        double sustain = 0.0;
        double release = 0.02;
    };

    /// A sine tone sweeping linearly from `startHz` to `endHz`, with a short attack and an
    /// exponential decay (`decayPerSecond`, 0 for a flat tone) so it never clicks.
    static Samples Tone(double startHz, double endHz, double seconds, int sampleRate, double amplitude,
                        double decayPerSecond = 0.0);
    /// White noise shaped by a fast decay: a percussive burst. Same seed, same samples.
    static Samples NoiseBurst(double seconds, int sampleRate, double amplitude, double decayPerSecond,
                              std::uint32_t seed);
    /// Notes of equal length (frequencies in Hz, 0 for a rest), each with its own soft envelope.
    static Samples Melody(const std::vector<double>& notesHz, double noteSeconds, int sampleRate, double amplitude);
    /// The equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
    static double NoteHz(double midiNote);
    /// Sums `add` into `into` (growing it as needed), saturating at the 16-bit range.
    static void Mix(Samples& into, const Samples& add);

    /// Adds a note to `into` (grown as needed) from `start` for `seconds`, its pitch gliding
    /// exponentially from `startHz` to `endHz`. `partials` weighs the harmonics (1×, 2×, 3× ...).
    static void AddTone(Buffer& into, int sampleRate, double start, double seconds, double startHz, double endHz,
                        double amplitude, const Envelope& envelope, std::initializer_list<double> partials = {1.0});
    /// Adds noise filtered to the band between `highPassHz` (one pole) and `lowPassHz` (two
    /// poles), under the envelope. Same seed, same noise.
    static void AddNoise(Buffer& into, int sampleRate, double start, double seconds, double amplitude,
                         const Envelope& envelope, double lowPassHz, double highPassHz, std::uint32_t seed);
    /// The samples of a composed buffer: its mean (DC) taken out, a few milliseconds of fade at
    /// both ends so it starts and ends at zero (a loop joins itself without a jump), and scaled
    /// down whole if its peak passes `peak`, never clipped.
    static Samples Render(Buffer buffer, int sampleRate, double peak = 0.9);
    /// The samples of a loop of `loopFrames` samples: whatever rings on past its end is laid over
    /// its start, so the last sample runs on into the first without a jump; mean taken out and
    /// scaled as Render does.
    static Samples RenderLoop(Buffer buffer, std::size_t loopFrames, double peak = 0.9);

    /// The WAV file (16-bit PCM) of the samples, in memory.
    static std::vector<std::uint8_t> EncodeWav(int sampleRate, int channels, const Samples& samples);
    /// Writes 16-bit PCM WAV atomically: into a new temporary file of a unique name beside the
    /// target (created exclusively, never through a link), then renamed over it. False, reported,
    /// on failure; the target is then unchanged.
    static bool WriteWav(const std::string& file, int sampleRate, int channels, const Samples& samples);
};

} // namespace engine
