/*
 * Keeps named sound recipes and turns them into clips, with WAV files in a folder as the store
 * between runs. EnsureWritten fills in the files that are absent, while Load serves one name from
 * memory, then from its file, then from its recipe. Add has to come first, as Load refuses names
 * the bank doesn't hold.
 */
#include "engine/audio/SoundBank.h"

#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "engine/save/Files.h"

namespace engine {
namespace fs = std::filesystem;

void SoundBank::Add(const std::string& name, Recipe recipe) {
    if (!recipes_.count(name)) names_.push_back(name);
    recipes_[name] = std::move(recipe);
    // Drops the clip loaded before the recipe changed, which Load would otherwise keep returning.
    loaded_.erase(name);
}

std::vector<std::int16_t> SoundBank::Generate(const std::string& name) const {
    auto it = recipes_.find(name);
    return it != recipes_.end() && it->second ? it->second() : std::vector<std::int16_t>{};
}

std::string SoundBank::FileOf(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / (name + ".wav")).string();
}

bool SoundBank::EnsureWritten(const std::string& folder) const {
    bool ok = true;
    std::error_code ec;
    Files::RemoveStaleTemporaries(folder); // what a killed run was writing
    for (const auto& name : names_) {
        const std::string file = FileOf(folder, name);
        if (fs::exists(file, ec)) continue;
        // The write stands left of && so that one failure doesn't skip the remaining sounds.
        ok = SoundSynth::WriteWav(file, sampleRate_, 1, Generate(name)) && ok;
    }
    return ok;
}

std::shared_ptr<const AudioClip> SoundBank::Load(const std::string& folder, const std::string& name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    if (!Has(name)) {
        Log::Error("Sound \"" + name + "\" is not one of the sounds of its bank");
        return nullptr;
    }
    const std::string file = FileOf(folder, name);
    std::error_code ec;
    std::shared_ptr<const AudioClip> clip;
    if (fs::exists(file, ec)) clip = AudioClip::LoadWav(file);
    if (!clip) {
        // Missing, or damaged by hand: made anew, and used from memory whether or not it could be
        // written (it is the same sound the file would hold).
        auto samples = Generate(name);
        // Has to precede the move below, which takes the samples out of the vector.
        SoundSynth::WriteWav(file, sampleRate_, 1, samples);
        clip = std::make_shared<AudioClip>(name, sampleRate_, 1, std::move(samples));
    }
    loaded_[name] = clip;
    return clip;
}

} // namespace engine
