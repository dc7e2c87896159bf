#include "framework/features/audio/DefaultSounds.h"

#include <filesystem>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/save/Files.h"
#include "engine/save/SaveStore.h"

namespace Corvel::Scripts::Systems::AudioSystem {
namespace {
using engine::SoundSynth;
namespace fs = std::filesystem;

std::map<std::string, std::shared_ptr<const engine::AudioClip>>& Loaded() {
    static std::map<std::string, std::shared_ptr<const engine::AudioClip>> loaded;
    return loaded;
}
void ResetLoaded() { Loaded().clear(); }

// Equal-tempered note frequencies used by the music loops.
constexpr double C4 = 261.63, E4 = 329.63, G4 = 392.00, A4 = 440.00, C5 = 523.25, E5 = 659.25, G5 = 783.99;
constexpr double A3 = 220.00, C3 = 130.81, F3 = 174.61, G3 = 196.00, B4 = 493.88, D5 = 587.33;

SoundSynth::Samples Loop(const std::vector<double>& lead, const std::vector<double>& bass) {
    const int rate = DefaultSounds::SampleRate;
    auto melody = SoundSynth::Melody(lead, 0.25, rate, 0.35);
    SoundSynth::Mix(melody, SoundSynth::Melody(bass, 1.0, rate, 0.3));
    return melody;
}

std::string FileOf(const std::string& folder, const std::string& name) { return (fs::path(folder) / (name + ".wav")).string(); }
} // namespace

const std::vector<std::string>& DefaultSounds::Names() {
    static const std::vector<std::string> names{Click, Pop, Coin, MusicA, MusicB};
    return names;
}

std::string DefaultSounds::Folder() { return (fs::path(engine::SaveStore::DataDirectory()) / "sounds").string(); }

std::vector<std::int16_t> DefaultSounds::Generate(const std::string& name) {
    const int rate = SampleRate;
    if (name == Click) {
        auto s = SoundSynth::NoiseBurst(0.03, rate, 0.5, 160.0, 0x5EED1234u);
        SoundSynth::Mix(s, SoundSynth::Tone(1800, 1200, 0.03, rate, 0.4, 90.0));
        return s;
    }
    if (name == Pop) return SoundSynth::Tone(420, 900, 0.09, rate, 0.7, 25.0);
    if (name == Coin) {
        auto s = SoundSynth::Tone(988, 988, 0.07, rate, 0.5, 0.0);
        auto high = SoundSynth::Tone(1319, 1319, 0.3, rate, 0.5, 9.0);
        high.insert(high.begin(), s.size(), 0);
        SoundSynth::Mix(s, high);
        return s;
    }
    if (name == MusicA) return Loop({C4, E4, G4, C5, G4, E4, G4, E5}, {C3, F3});
    if (name == MusicB) return Loop({A4, C5, E5, C5, B4, D5, G5, D5}, {A3, G3});
    return {};
}

bool DefaultSounds::EnsureWritten(const std::string& folder) {
    bool ok = true;
    std::error_code ec;
    engine::Files::RemoveStaleTemporaries(folder); // what a killed run was writing
    for (const auto& name : Names()) {
        const std::string file = FileOf(folder, name);
        if (fs::exists(file, ec)) continue;
        ok = SoundSynth::WriteWav(file, SampleRate, 1, Generate(name)) && ok;
    }
    return ok;
}

std::shared_ptr<const engine::AudioClip> DefaultSounds::Load(const std::string& name) {
    engine::Statics::Register(&ResetLoaded);
    auto& loaded = Loaded();
    if (auto it = loaded.find(name); it != loaded.end()) return it->second;
    auto samples = Generate(name);
    if (samples.empty()) {
        engine::Log::Error("Sound \"" + name + "\" is not one of the default sounds");
        return nullptr;
    }
    const std::string file = FileOf(Folder(), name);
    std::error_code ec;
    std::shared_ptr<const engine::AudioClip> clip;
    if (fs::exists(file, ec)) clip = engine::AudioClip::LoadWav(file);
    if (!clip) {
        // Missing, or damaged by hand: write it anew (and fall back to memory if that fails).
        if (SoundSynth::WriteWav(file, SampleRate, 1, samples)) clip = engine::AudioClip::LoadWav(file);
        if (!clip) clip = std::make_shared<engine::AudioClip>(name, SampleRate, 1, std::move(samples));
    }
    loaded[name] = clip;
    return clip;
}

} // namespace Corvel::Scripts::Systems::AudioSystem
