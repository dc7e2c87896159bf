// Costs the meta features add: the first-launch sound synthesis and the input service's frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "content/Program.h"
#include "engine/core/Engine.h"
#include "engine/platform/InputState.h"
#include "engine/save/SaveStore.h"
#include "framework/core/CorvelCore.h"
#include "framework/features/audio/DefaultSounds.h"
#include "framework/features/input/InputManager.h"

namespace {
using Corvel::Scripts::Systems::AudioSystem::DefaultSounds;
using Corvel::Scripts::Systems::InputSystem::InputManager;
using Corvel::Scripts::Systems::InputSystem::KeyEventType;

void BM_DefaultSoundsFirstLaunch(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "kestrun-bench-sounds";
    for (auto _ : state) {
        // Deleting the folder makes every pass a first launch, and clears what an earlier run left
        // behind. The timer keeps running here, so the reported time includes removing the
        // previous pass's files.
        std::filesystem::remove_all(folder);
        DefaultSounds::EnsureWritten(folder.string());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DefaultSoundsFirstLaunch)->Unit(benchmark::kMillisecond);

// One frame of the input service with `range(0)` subscribed keys and two fingers moving.
void BM_InputManagerFrame(benchmark::State& state) {
    Kestrun::Content::Program::ResetServices();
    engine::Engine engine;
    Corvel::Scripts::Core::CorvelCore::Initialize({InputManager::LaunchInitialiser()});
    int calls = 0;
    // Event types cycle through 0, 1 and 2 while key codes count up from 'a': key 4 subscribes
    // type 1 on 'e'. With an argument of 0 nothing is subscribed, which gives the baseline.
    for (int key = 0; key < state.range(0); ++key)
        InputManager::Subscribe(static_cast<KeyEventType>(key % 3), 'a' + key, engine::HandlerKey::NewToken(),
                                [&calls] { ++calls; });
    auto& input = engine.Input();
    // Pressed once and not released, so the timed frames see held fingers and a held key.
    input.PointerDown(0, {100, 100});
    input.PointerDown(1, {300, 100});
    input.KeyDown('a');
    float y = 100;
    for (auto _ : state) {
        // A new y each pass makes every move a real change; the fingers stay 200 apart.
        y += 1;
        input.PointerMove(0, {100, y});
        input.PointerMove(1, {300, y});
        engine.Step(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(calls);
    // The handlers refer to `calls`, which is destroyed before `engine`, so shutdown runs while it
    // still exists.
    engine.Shutdown();
    Kestrun::Content::Program::ResetServices();
}
BENCHMARK(BM_InputManagerFrame)->Arg(0)->Arg(50);

} // namespace
