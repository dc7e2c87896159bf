#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/save/Files.h"

namespace engine {
namespace {
constexpr double kAttackSeconds = 0.004;
constexpr double kReleaseSeconds = 0.01;

std::int16_t ToSample(double v) {
    v = std::clamp(v, -1.0, 1.0);
    return static_cast<std::int16_t>(std::lround(v * 32767.0));
}

// Attack and release ramps keep every sound starting and ending at zero.
double Envelope(std::size_t i, std::size_t count, int rate) {
    const double t = static_cast<double>(i) / rate;
    const double remaining = static_cast<double>(count - i) / rate;
    return std::min({1.0, t / kAttackSeconds, remaining / kReleaseSeconds});
}

std::size_t FrameCount(double seconds, int rate) {
    return seconds > 0 && rate > 0 ? static_cast<std::size_t>(seconds * rate) : 0;
}

void PutLE(std::ostream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}
} // namespace

SoundSynth::Samples SoundSynth::Tone(double startHz, double endHz, double seconds, int sampleRate, double amplitude,
                                     double decayPerSecond) {
    const std::size_t n = FrameCount(seconds, sampleRate);
    Samples out(n);
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double hz = startHz + (endHz - startHz) * (static_cast<double>(i) / static_cast<double>(n));
        phase += 2.0 * std::numbers::pi * hz / sampleRate;
        const double decay = decayPerSecond > 0 ? std::exp(-decayPerSecond * t) : 1.0;
        out[i] = ToSample(amplitude * decay * Envelope(i, n, sampleRate) * std::sin(phase));
    }
    return out;
}

SoundSynth::Samples SoundSynth::NoiseBurst(double seconds, int sampleRate, double amplitude, double decayPerSecond,
                                           std::uint32_t seed) {
    const std::size_t n = FrameCount(seconds, sampleRate);
    Samples out(n);
    std::uint32_t state = seed ? seed : 1u;
    for (std::size_t i = 0; i < n; ++i) {
        // xorshift32: tiny, and the same on every platform.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double white = static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
        const double t = static_cast<double>(i) / sampleRate;
        out[i] = ToSample(amplitude * std::exp(-decayPerSecond * t) * Envelope(i, n, sampleRate) * white);
    }
    return out;
}

SoundSynth::Samples SoundSynth::Melody(const std::vector<double>& notesHz, double noteSeconds, int sampleRate,
                                       double amplitude) {
    Samples out;
    const std::size_t per = FrameCount(noteSeconds, sampleRate);
    out.reserve(per * notesHz.size());
    for (double hz : notesHz) {
        if (hz <= 0) {
            out.insert(out.end(), per, 0);
            continue;
        }
        Samples note = Tone(hz, hz, noteSeconds, sampleRate, amplitude, 3.0);
        note.resize(per, 0);
        out.insert(out.end(), note.begin(), note.end());
    }
    return out;
}

void SoundSynth::Mix(Samples& into, const Samples& add) {
    if (into.size() < add.size()) into.resize(add.size(), 0);
    for (std::size_t i = 0; i < add.size(); ++i)
        into[i] = static_cast<std::int16_t>(std::clamp(static_cast<int>(into[i]) + add[i], -32768, 32767));
}

bool SoundSynth::WriteWav(const std::string& file, int sampleRate, int channels, const Samples& samples) {
    namespace fs = std::filesystem;
    std::string error;
    const fs::path target(file);
    if (target.has_parent_path() && !Files::MakeDirectories(target.parent_path().string(), error)) {
        Log::Error("Sound \"" + file + "\" couldn't be written: " + error);
        return false;
    }
    std::ostringstream out(std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    const auto blockAlign = static_cast<std::uint32_t>(channels * 2);
    out.write("RIFF", 4);
    PutLE(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLE(out, 16, 4);
    PutLE(out, 1, 2); // PCM
    PutLE(out, static_cast<std::uint32_t>(channels), 2);
    PutLE(out, static_cast<std::uint32_t>(sampleRate), 4);
    PutLE(out, static_cast<std::uint32_t>(sampleRate) * blockAlign, 4);
    PutLE(out, blockAlign, 2);
    PutLE(out, 16, 2);
    out.write("data", 4);
    PutLE(out, dataBytes, 4);
    for (std::int16_t s : samples) PutLE(out, static_cast<std::uint16_t>(s), 2);
    // A temporary of its own, never through a planted link, renamed into place.
    if (!Files::WriteAtomically(file, out.str(), error)) {
        Log::Error("Sound \"" + file + "\" couldn't be written: " + error);
        return false;
    }
    return true;
}

} // namespace engine
