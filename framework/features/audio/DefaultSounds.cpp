#include "framework/features/audio/DefaultSounds.h"

#include <array>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/StaticState.h"
#include "engine/save/SaveStore.h"

namespace Corvel::Scripts::Systems::AudioSystem {
namespace {
using engine::SoundSynth;
using Env = SoundSynth::Envelope;
constexpr int kRate = DefaultSounds::SampleRate;

SoundSynth::Samples MakeClick() {
    SoundSynth::Buffer b;
    SoundSynth::AddTone(b, kRate, 0, 0.035, 2300, 1700, 0.45, Env{0.001, 0.008, 0, 0.012}, {1.0, 0.3});
    SoundSynth::AddNoise(b, kRate, 0, 0.02, 0.35, Env{0.0005, 0.004, 0, 0.008}, 9000, 2500, 0xC11Cu);
    return SoundSynth::Render(std::move(b), kRate, 0.7);
}

SoundSynth::Samples MakePop() {
    SoundSynth::Buffer b;
    // A bubble: a quick upward chirp over a soft puff of air.
    SoundSynth::AddTone(b, kRate, 0, 0.09, 280, 820, 0.6, Env{0.002, 0.03, 0, 0.03}, {1.0, 0.25, 0.08});
    SoundSynth::AddNoise(b, kRate, 0, 0.04, 0.25, Env{0.001, 0.01, 0, 0.015}, 3500, 400, 0x909u);
    return SoundSynth::Render(std::move(b), kRate, 0.75);
}

SoundSynth::Samples MakeCoin() {
    SoundSynth::Buffer b;
    const Env bell{0.002, 0.12, 0, 0.04};
    // B5 then E6, the second left to ring.
    const double b5 = SoundSynth::NoteHz(83), e6 = SoundSynth::NoteHz(88);
    SoundSynth::AddTone(b, kRate, 0, 0.09, b5, b5, 0.35, Env{0.002, 0.05, 0.3, 0.02}, {1.0, 0.3, 0.12});
    SoundSynth::AddTone(b, kRate, 0.075, 0.32, e6, e6, 0.4, bell, {1.0, 0.35, 0.15});
    return SoundSynth::Render(std::move(b), kRate, 0.7);
}

// A loop of four bars over a chord each: soft pad, plucked arpeggio, bass, and drums when asked.
struct Groove {
    double bpm;
    std::array<std::array<int, 3>, 4> chords; // MIDI notes, root first
    bool drums;
    std::array<int, 8> arpeggio; // indices into the chord (3 = root an octave up), -1 rest
};

SoundSynth::Samples MakeLoop(const Groove& g) {
    const double beat = 60.0 / g.bpm, bar = 4 * beat, eighth = beat / 2;
    const auto loopFrames = static_cast<std::size_t>(4 * bar * kRate);
    SoundSynth::Buffer b;
    const Env pad{0.25, 1.2, 0.55, 0.45};
    const Env pluck{0.004, 0.18, 0, 0.06};
    const Env bass{0.008, 0.35, 0.35, 0.08};
    for (int barIndex = 0; barIndex < 4; ++barIndex) {
        const auto& chord = g.chords[static_cast<std::size_t>(barIndex)];
        const double t0 = barIndex * bar;
        for (int note : chord)
            SoundSynth::AddTone(b, kRate, t0, bar + 0.35, SoundSynth::NoteHz(note), SoundSynth::NoteHz(note),
                                g.drums ? 0.05 : 0.085, pad, {1.0, 0.18, 0.07});
        for (int step = 0; step < 8; ++step) {
            const int index = g.arpeggio[static_cast<std::size_t>(step)];
            if (index < 0) continue;
            const int note = (index == 3 ? chord[0] + 12 : chord[static_cast<std::size_t>(index)]) + 12;
            const double accent = step % 2 == 0 ? 1.0 : 0.75;
            SoundSynth::AddTone(b, kRate, t0 + step * eighth, 0.5, SoundSynth::NoteHz(note), SoundSynth::NoteHz(note),
                                0.11 * accent, pluck, {1.0, 0.5, 0.25, 0.12});
        }
        const double root = SoundSynth::NoteHz(chord[0] - 24);
        if (g.drums) {
            for (int step = 0; step < 8; ++step)
                SoundSynth::AddTone(b, kRate, t0 + step * eighth, eighth * 0.9, step % 2 ? root * 2 : root,
                                    step % 2 ? root * 2 : root, 0.2, bass, {1.0, 0.55, 0.3, 0.15});
        } else {
            for (int half = 0; half < 2; ++half)
                SoundSynth::AddTone(b, kRate, t0 + half * 2 * beat, 2 * beat * 0.9, root, root, 0.22, bass,
                                    {1.0, 0.45, 0.18});
        }
        for (int step = 0; step < 8; ++step) {
            const double t = t0 + step * eighth;
            const auto seed = static_cast<std::uint32_t>(0x4A7u + barIndex * 8 + step);
            // Hats: the off-beats a little louder; the calm loop keeps only those.
            if (g.drums || step % 2)
                SoundSynth::AddNoise(b, kRate, t, 0.06, step % 2 ? 0.09 : 0.06, Env{0.001, 0.015, 0, 0.02}, 10000, 6000,
                                     seed);
            if (!g.drums || step % 2) continue;
            // Kick on every beat, a snare on two and four.
            SoundSynth::AddTone(b, kRate, t, 0.28, 150, 45, 0.55, Env{0.002, 0.09, 0, 0.06}, {1.0});
            if (step == 2 || step == 6) {
                SoundSynth::AddNoise(b, kRate, t, 0.2, 0.35, Env{0.001, 0.05, 0, 0.05}, 6500, 900, seed ^ 0x5A5Au);
                SoundSynth::AddTone(b, kRate, t, 0.1, 220, 180, 0.15, Env{0.001, 0.035, 0, 0.03}, {1.0});
            }
        }
    }
    return SoundSynth::RenderLoop(std::move(b), loopFrames, 0.9);
}

SoundSynth::Samples MakeMusicA() {
    // C, A minor, F, G at an easy pace.
    return MakeLoop({96, {{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}}, false, {0, 1, 2, 1, 3, 2, 1, -1}});
}

SoundSynth::Samples MakeMusicB() {
    // A minor, F, C, G with a beat under it.
    return MakeLoop({124, {{{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}}, true, {0, 2, 3, 2, 1, 2, 3, 1}});
}

engine::SoundBank MakeBank() {
    engine::SoundBank bank(DefaultSounds::SampleRate);
    bank.Add(DefaultSounds::Click, &MakeClick);
    bank.Add(DefaultSounds::Pop, &MakePop);
    bank.Add(DefaultSounds::Coin, &MakeCoin);
    bank.Add(DefaultSounds::MusicA, &MakeMusicA);
    bank.Add(DefaultSounds::MusicB, &MakeMusicB);
    return bank;
}

struct State {
    engine::SoundBank bank = MakeBank();
};
} // namespace

engine::SoundBank& DefaultSounds::Bank() { return engine::StaticState<State>::Get().bank; }

const std::vector<std::string>& DefaultSounds::Names() { return Bank().Names(); }

std::string DefaultSounds::Folder() {
    // Written sounds are a cache of the synthesis: a new version of the sounds goes to a folder of
    // its own, so a data folder from an earlier build does not keep playing the old ones.
    constexpr int kSynthesisVersion = 2;
    return (std::filesystem::path(engine::SaveStore::DataDirectory()) / ("sounds-" + std::to_string(kSynthesisVersion)))
        .string();
}

std::vector<std::int16_t> DefaultSounds::Generate(const std::string& name) { return Bank().Generate(name); }

bool DefaultSounds::EnsureWritten(const std::string& folder) { return Bank().EnsureWritten(folder); }

std::shared_ptr<const engine::AudioClip> DefaultSounds::Load(const std::string& name) {
    return Bank().Load(Folder(), name);
}

} // namespace Corvel::Scripts::Systems::AudioSystem
