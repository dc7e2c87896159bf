/*
 * Makes sounds from arithmetic along two paths. Tone, NoiseBurst and Melody give finished 16-bit
 * samples, which Mix can sum with saturation. AddTone and AddNoise instead layer notes into a
 * float buffer that may pass full scale; Render or RenderLoop then removes its mean, scales it and
 * turns it into samples once, at the end. EncodeWav lays samples out as WAV bytes and WriteWav
 * puts them on disk. No state outlives a call, and noise depends on the seed passed in.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/save/Files.h"

namespace engine {
namespace {
// Lengths of the straight ramps in EdgeRamps: at 44100 Hz about 176 samples in and 441 out.
constexpr double kAttackSeconds = 0.004;
constexpr double kReleaseSeconds = 0.01;

std::int16_t ToSample(double v) {
    // Clamped before the cast, since a value past the 16-bit range would not survive it. With
    // 32767 as the scale, -1.0 becomes -32767, so both signs are treated alike.
    v = std::clamp(v, -1.0, 1.0);
    return static_cast<std::int16_t>(std::lround(v * 32767.0));
}

// Attack and release ramps keep every sound starting and ending at zero.
double EdgeRamps(std::size_t i, std::size_t count, int rate) {
    const double t = static_cast<double>(i) / rate;
    const double remaining = static_cast<double>(count - i) / rate;
    // The smallest factor wins, so a sound shorter than both ramps peaks lower instead of jumping:
    // 8 samples at 1000 Hz reach a gain of only about 0.5.
    return std::min({1.0, t / kAttackSeconds, remaining / kReleaseSeconds});
}

std::size_t FrameCount(double seconds, int rate) {
    // Drops a fraction of a frame. A length or rate of zero or less gives 0 frames, so the
    // callers' loops, which divide by the rate, do not run.
    return seconds > 0 && rate > 0 ? static_cast<std::size_t>(seconds * rate) : 0;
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
        // The phase is summed step by step because the pitch moves. Taking sin(2 pi * hz * t)
        // instead would sweep too far: from 400 to 800 Hz it would be heading for 1200 Hz at the
        // end.
        phase += 2.0 * std::numbers::pi * hz / sampleRate;
        const double decay = decayPerSecond > 0 ? std::exp(-decayPerSecond * t) : 1.0;
        out[i] = ToSample(amplitude * decay * EdgeRamps(i, n, sampleRate) * std::sin(phase));
    }
    return out;
}

SoundSynth::Samples SoundSynth::NoiseBurst(double seconds, int sampleRate, double amplitude, double decayPerSecond,
                                           std::uint32_t seed) {
    const std::size_t n = FrameCount(seconds, sampleRate);
    Samples out(n);
    // Xorshift never leaves zero, which would give a constant instead of noise, so seed 0 is
    // replaced and sounds the same as seed 1.
    std::uint32_t state = seed ? seed : 1u;
    for (std::size_t i = 0; i < n; ++i) {
        // xorshift32: tiny, and the same on every platform.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the state, 1 to 2^32 - 1, onto the range from just above -1 up to 1.
        const double white = static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
        const double t = static_cast<double>(i) / sampleRate;
        out[i] = ToSample(amplitude * std::exp(-decayPerSecond * t) * EdgeRamps(i, n, sampleRate) * white);
    }
    return out;
}

SoundSynth::Samples SoundSynth::Melody(const std::vector<double>& notesHz, double noteSeconds, int sampleRate,
                                       double amplitude) {
    Samples out;
    const std::size_t per = FrameCount(noteSeconds, sampleRate);
    out.reserve(per * notesHz.size());
    for (double hz : notesHz) {
        // A rest fills a whole note's length with zeros, so the notes after it keep their time.
        if (hz <= 0) {
            out.insert(out.end(), per, 0);
            continue;
        }
        // Equal start and end pitch make a steady tone. The decay of 3 per second takes a
        // half-second note down to about 0.22 of its level, before the edge ramps.
        Samples note = Tone(hz, hz, noteSeconds, sampleRate, amplitude, 3.0);
        note.resize(per, 0);
        out.insert(out.end(), note.begin(), note.end());
    }
    return out;
}

// Twelve steps double the pitch: 81 gives 880 Hz and 57 gives 220 Hz. A fractional number gives a
// pitch between two notes.
double SoundSynth::NoteHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

void SoundSynth::Mix(Samples& into, const Samples& add) {
    // Only grows, so a longer `into` keeps its tail untouched. The sums below are made as int and
    // then clamped: 30000 + 10000 gives 32767 rather than wrapping to a negative sample.
    if (into.size() < add.size()) into.resize(add.size(), 0);
    for (std::size_t i = 0; i < add.size(); ++i)
        into[i] = static_cast<std::int16_t>(std::clamp(static_cast<int>(into[i]) + add[i], -32768, 32767));
}

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kEdgeFadeSeconds = 0.003;

// Gain of an envelope at sample i of a note of n samples, kept incrementally: the exponential
// part advances by one multiplication a sample.
class EnvelopeGain {
public:
    // Turns seconds into samples, with negative times taken as 0 and the release cut to the note's
    // length. `fall_` is the factor per sample that brings the body to 1/e after `decay` seconds;
    // a decay of 0 or less makes it 1, so the note holds its full level. The rate must be above
    // zero, which Span has checked by the time a gain is built for a note that has samples.
    EnvelopeGain(const SoundSynth::Envelope& e, std::size_t n, int rate)
        : attack_(static_cast<std::size_t>(std::max(0.0, e.attack) * rate)),
          release_(std::min(n, static_cast<std::size_t>(std::max(0.0, e.release) * rate))), n_(n),
          sustain_(std::clamp(e.sustain, 0.0, 1.0)), fall_(e.decay > 0 ? std::exp(-1.0 / (e.decay * rate)) : 1.0) {}

    // To be called once for each sample, in order and at most n times: past that, the unsigned `n_
    // - i_` would wrap.
    double Next() {
        // The body falls from 1 toward 0, taking the gain from 1 toward the sustain level: with
        // sustain 0.4 and body 0.5 it is 0.7. The body stands still during the attack, so the fall
        // starts from full level.
        double g = sustain_ + (1.0 - sustain_) * body_;
        if (i_ < attack_)
            g *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i_) / static_cast<double>(attack_));
        else
            body_ *= fall_;
        // Runs from n down to 1, so the last sample gets a gain of exactly 0. A release of 4
        // samples gives about 0.85, 0.5, 0.15 and 0. With no release the test below fails
        // throughout, which also avoids dividing by zero.
        const std::size_t left = n_ - i_;
        if (left <= release_)
            g *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(left - 1) / static_cast<double>(release_));
        ++i_;
        return g;
    }

private:
    std::size_t attack_, release_, n_;
    double sustain_, fall_;
    double body_ = 1.0;
    std::size_t i_ = 0;
};

// The samples a note covers in `into`, growing the buffer to hold it.
std::pair<std::size_t, std::size_t> Span(SoundSynth::Buffer& into, int rate, double start, double seconds) {
    if (rate <= 0 || seconds <= 0) return {0, 0};
    // A negative start is moved to 0 and the note keeps its full length. At 48000 Hz, a start of
    // 0.5 and a length of 0.25 give {24000, 12000} and a buffer of at least 36000 samples.
    const auto first = static_cast<std::size_t>(std::max(0.0, start) * rate);
    const auto n = static_cast<std::size_t>(seconds * rate);
    if (into.size() < first + n) into.resize(first + n, 0.0f);
    return {first, n};
}

// Advances the caller's state in place. The state must not be zero, as it would stay zero.
std::uint32_t XorShift(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

SoundSynth::Samples ToPcm(SoundSynth::Buffer& buffer, double peak) {
    double top = 0;
    for (float v : buffer) top = std::max(top, static_cast<double>(std::fabs(v)));
    // Only ever turns down, by one factor for the whole sound, so its parts keep their balance: a
    // top of 1.8 with a peak of 0.9 halves everything, while a quiet buffer stays quiet.
    const double scale = top > peak && top > 0 ? peak / top : 1.0;
    SoundSynth::Samples out(buffer.size());
    for (std::size_t i = 0; i < buffer.size(); ++i) out[i] = ToSample(buffer[i] * scale);
    return out;
}

void RemoveMean(SoundSynth::Buffer& buffer) {
    if (buffer.empty()) return;
    // Summed in double, as a float total would lose small samples in a long buffer.
    double sum = 0;
    for (float v : buffer) sum += v;
    const auto mean = static_cast<float>(sum / static_cast<double>(buffer.size()));
    for (float& v : buffer) v -= mean;
}
} // namespace

void SoundSynth::AddTone(Buffer& into, int sampleRate, double start, double seconds, double startHz, double endHz,
                         double amplitude, const Envelope& envelope, std::initializer_list<double> partials) {
    const auto [first, n] = Span(into, sampleRate, start, seconds);
    // The glide needs a ratio of two positive pitches. Span has already grown the buffer, so a
    // note refused here for its pitch or partials still leaves its length as silence.
    if (n == 0 || partials.size() == 0 || startHz <= 0 || endHz <= 0) return;
    EnvelopeGain gain(envelope, n, sampleRate);
    // The pitch ratio from one sample to the next; n of them lead from start to end. Each octave
    // takes equal time, so a glide from 200 to 800 Hz passes 400 Hz halfway.
    const double glide = std::pow(endHz / startHz, 1.0 / static_cast<double>(n));
    const double nyquist = 0.5 * sampleRate;
    constexpr std::size_t kBlock = 32;
    double hz = startHz;
    double phase = 0;
    // The phase turns as a unit phasor, rotated a sample at a time; every block it is set anew
    // from the exact phase (and the rotation from the gliding pitch), so no error builds up.
    double c1 = 1, s1 = 0, rc = 1, rs = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % kBlock == 0) {
            c1 = std::cos(phase);
            s1 = std::sin(phase);
            const double step = 2.0 * kPi * hz / sampleRate;
            rc = std::cos(step);
            rs = std::sin(step);
        }
        // Harmonics by the angle-sum recurrence, from the one phasor.
        double sk = s1, ck = c1, v = 0;
        std::size_t k = 1;
        for (double weight : partials) {
            // Harmonics rise in order, so the first one too high ends the loop. At 44100 Hz a 5000
            // Hz note keeps its fourth (20000 Hz) and drops the fifth. As `hz` glides, the cut
            // moves with it.
            if (static_cast<double>(k) * hz >= nyquist) break; // above it would fold back as noise
            v += weight * sk;
            // Goes from the sine and cosine of k times the phase to those of k + 1. The new sine
            // waits in `next` because the cosine line still needs the old one.
            const double next = sk * c1 + ck * s1;
            ck = ck * c1 - sk * s1;
            sk = next;
            ++k;
        }
        into[first + i] += static_cast<float>(amplitude * gain.Next() * v);
        phase += 2.0 * kPi * hz / sampleRate;
        // Keeps the phase small so it stays precise in long notes. One subtraction is enough while
        // the pitch is below the sample rate.
        if (phase > 2.0 * kPi) phase -= 2.0 * kPi;
        // Held apart because the next line still needs the old `c1`.
        const double c = c1 * rc - s1 * rs;
        s1 = s1 * rc + c1 * rs;
        c1 = c;
        hz *= glide;
    }
}

void SoundSynth::AddNoise(Buffer& into, int sampleRate, double start, double seconds, double amplitude,
                          const Envelope& envelope, double lowPassHz, double highPassHz, std::uint32_t seed) {
    const auto [first, n] = Span(into, sampleRate, start, seconds);
    if (n == 0) return;
    EnvelopeGain gain(envelope, n, sampleRate);
    // Share of the gap to its input that a one-pole filter closes each sample: 1000 Hz at 48000 Hz
    // gives about 0.12. For 0 or less it is 1, so the filter passes its input unchanged.
    auto pole = [&](double hz) { return hz > 0 ? 1.0 - std::exp(-2.0 * kPi * hz / sampleRate) : 1.0; };
    // The high-pass needs its own test for "off": a coefficient of 0 leaves `floor` at 0, whereas
    // the 1 from pole() would make it equal to `lp` and cancel the noise to silence.
    const double low = pole(lowPassHz), high = highPassHz > 0 ? pole(highPassHz) : 0.0;
    std::uint32_t state = seed ? seed : 1u;
    double lp1 = 0, lp = 0, floor = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double white = static_cast<double>(XorShift(state)) / 4294967295.0 * 2.0 - 1.0;
        // Two poles for the top, so a rumble does not hiss.
        lp1 += low * (white - lp1);
        lp += low * (lp1 - lp);
        // `floor` follows the slow part of the signal; taking it away below leaves what lies above
        // `highPassHz`.
        floor += high * (lp - floor);
        into[first + i] += static_cast<float>(amplitude * gain.Next() * (lp - floor));
    }
}

SoundSynth::Samples SoundSynth::Render(Buffer buffer, int sampleRate, double peak) {
    // Comes before the fades, since shifting the buffer afterwards would lift its ends off zero
    // again. The peak is measured last, on the samples as they will sound.
    RemoveMean(buffer);
    // At most half the buffer, so the two fades do not overlap in a very short sound.
    const std::size_t fade = std::min(buffer.size() / 2,
                                      static_cast<std::size_t>(kEdgeFadeSeconds * std::max(sampleRate, 1)));
    for (std::size_t i = 0; i < fade; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(fade);
        const auto g = static_cast<float>(0.5 - 0.5 * std::cos(kPi * x));
        buffer[i] *= g;
        buffer[buffer.size() - 1 - i] *= g;
    }
    // Also covers buffers too short, or rates too low, to get a fade at all.
    if (!buffer.empty()) buffer.front() = buffer.back() = 0.0f;
    return ToPcm(buffer, peak);
}

SoundSynth::Samples SoundSynth::RenderLoop(Buffer buffer, std::size_t loopFrames, double peak) {
    if (loopFrames == 0) return {};
    // What rings on past the end sounds again over the start, as it would on the next pass.
    if (buffer.size() < loopFrames) buffer.resize(loopFrames, 0.0f);
    // With a loop of 1000, sample 2300 is added to sample 300. Reads lie past the loop and writes
    // inside it, so no sum is counted twice.
    for (std::size_t i = loopFrames; i < buffer.size(); ++i) buffer[i % loopFrames] += buffer[i];
    buffer.resize(loopFrames);
    // No edge fades here, unlike Render: they would put a dip in the sound at each pass.
    RemoveMean(buffer);
    return ToPcm(buffer, peak);
}

std::vector<std::uint8_t> SoundSynth::EncodeWav(int sampleRate, int channels, const Samples& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
    const auto blockAlign = static_cast<std::uint32_t>(channels * 2);
    // The header takes 44 bytes: 12 for RIFF, 24 for the format and 8 for the data heading. `p`
    // writes without a bounds check, so the fields written below must add up to exactly this size.
    std::vector<std::uint8_t> out(44 + static_cast<std::size_t>(dataBytes));
    std::uint8_t* p = out.data();
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) *p++ = static_cast<std::uint8_t>(t[i]);
    };
    // Writes the low byte first, as WAV requires, whatever the byte order of the machine.
    auto le = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) *p++ = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    };
    tag("RIFF");
    // The size counts what follows this field, so it leaves out the first 8 bytes: 100 samples
    // make 200 data bytes, 236 here and a file of 244.
    le(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    le(16, 4);
    le(1, 2); // PCM
    le(static_cast<std::uint32_t>(channels), 2);
    le(static_cast<std::uint32_t>(sampleRate), 4);
    // Bytes per second: 48000 Hz in stereo gives 192000.
    le(static_cast<std::uint32_t>(sampleRate) * blockAlign, 4);
    le(blockAlign, 2);
    le(16, 2);
    tag("data");
    le(dataBytes, 4);
    for (std::int16_t s : samples) le(static_cast<std::uint16_t>(s), 2);
    return out;
}

bool SoundSynth::WriteWav(const std::string& file, int sampleRate, int channels, const Samples& samples) {
    const std::vector<std::uint8_t> bytes = EncodeWav(sampleRate, channels, samples);
    // Shared by both steps below. The folder is made first, and a failure there skips the write,
    // so the message belongs to the step that failed. A bare file name has no parent folder to
    // make.
    std::string error;
    const std::filesystem::path target(file);
    // A temporary of its own, never through a planted link, renamed into place. Not synced: a
    // crash may leave a short file, which then fails to load and is written anew.
    if ((target.has_parent_path() && !Files::MakeDirectories(target.parent_path().string(), error)) ||
        !Files::WriteAtomically(file, std::string(bytes.begin(), bytes.end()), error, {}, false)) {
        Log::Error("Sound \"" + file + "\" couldn't be written: " + error);
        return false;
    }
    return true;
}

} // namespace engine
