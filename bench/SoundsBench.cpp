// What the game's sound costs, all of it after the first frame: opening the mixer, and loading
// every sound on a first launch (made and written) and on a later one (read back), and the
// slowest single sound, which is the longest a frame waits while they load one a frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <SDL.h>

#include "content/GameSounds.h"
#include "content/Program.h"
#include "engine/audio/SoundBank.h"
#include "engine/platform/SdlAudioDevice.h"
#include "engine/save/SaveStore.h"
#include "framework/features/audio/DefaultSounds.h"

namespace {
using Corvel::Scripts::Systems::AudioSystem::DefaultSounds;
using Kestrun::Content::GameSounds;
namespace fs = std::filesystem;

fs::path Folder() { return fs::temp_directory_path() / ("kestrun-bench-sounds-" + std::to_string(::getpid())); }

void LoadAll(const fs::path& data) {
    Kestrun::Content::Program::ResetServices();
    engine::SaveStore::OpenDefault(data.string());
    GameSounds::PrepareAll();
}

void BM_GameSoundsFirstLaunch(benchmark::State& state) {
    const auto data = Folder();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(data);
        state.ResumeTiming();
        LoadAll(data);
    }
    fs::remove_all(data);
}
BENCHMARK(BM_GameSoundsFirstLaunch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GameSoundsLaterLaunch(benchmark::State& state) {
    const auto data = Folder();
    fs::remove_all(data);
    LoadAll(data);
    for (auto _ : state) LoadAll(data);
    fs::remove_all(data);
}
BENCHMARK(BM_GameSoundsLaterLaunch)->Unit(benchmark::kMillisecond)->UseRealTime();

// Making one sound, by cue (0 = the click ... 11 and 12 = the two music loops).
void BM_SoundGenerate(benchmark::State& state) {
    const std::string name = GameSounds::NameOf(static_cast<GameSounds::Cue>(state.range(0)));
    for (auto _ : state) {
        auto samples = GameSounds::Bank().Has(name) ? GameSounds::Bank().Generate(name) : DefaultSounds::Generate(name);
        benchmark::DoNotOptimize(samples.data());
    }
    state.SetLabel(name);
}
BENCHMARK(BM_SoundGenerate)
    ->DenseRange(0, static_cast<int>(GameSounds::CueCount) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MixerOpenDummy(benchmark::State& state) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    for (auto _ : state) {
        auto device = engine::SdlAudioDevice::Open();
        benchmark::DoNotOptimize(device.get());
        state.PauseTiming(); // closing waits for the mixing thread; it is not part of opening
        device.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MixerOpenDummy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace
