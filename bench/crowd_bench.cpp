// Cost of a crowd's per-frame formation update (every unit walks toward its swaying point), and
// of filling and emptying a crowd through the unit pool, with the allocations each makes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include <unistd.h>

#include "content/Program.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/physics/SphereCollider.h"
#include "engine/resources/Resources.h"
#include "engine/save/SaveStore.h"
#include "game/crowds/ColorSettings.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/CrowdSettings.h"
#include "game/flow/GameData.h"
#include "support/AllocationCounter.h"

// This thread's allocations from the first call to the end of the program, so a frame's or a
// cycle's share can be reported.
namespace {
long long Allocations() {
    static testsupport::AllocationCounter counter;
    return static_cast<long long>(counter.Count());
}
} // namespace

namespace {
using Kestrun::Scripts::Systems::Crowds::Crowd;
using Kestrun::Scripts::Systems::Crowds::CrowdColorsSettings;
using Kestrun::Scripts::Systems::Crowds::CrowdSettings;

constexpr float kFrame = 1.0f / 60.0f;

// The frame update is the crowd's own hook; reached through its member pointer.
struct CrowdHook : Crowd {
    static constexpr auto Frame = &CrowdHook::OnFrame;
};

/// The program booted on a throwaway data folder, with the unit limit raised for large crowds.
class Game {
public:
    // A folder of this run's own: two runs at once would otherwise empty each other's and abort.
    explicit Game(int maxUnits)
        : dir(std::filesystem::temp_directory_path() / ("kestrun-crowd-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Kestrun::Content::Program::ResetServices();
        engine = std::make_unique<engine::Engine>();
        Kestrun::Content::Program::Boot(dir.string());
        // The settings record is the game's own; a benchmark may write it.
        const_cast<CrowdSettings&>(Kestrun::Scripts::Systems::Gameplay::GameData::GameSettings().CrowdSettings())
            .maxUnitCount = maxUnits;
    }
    ~Game() {
        engine.reset();
        Kestrun::Content::Program::ResetServices();
        std::filesystem::remove_all(dir);
    }

    /// A bare crowd: its trigger volume and the crowd, nothing that listens to its count.
    Crowd* MakeCrowd() {
        engine::ConstructionScope scope;
        engine::SceneObject* object = engine::SceneObject::Create("Crowd");
        auto* volume = object->AddComponent<engine::SphereCollider>();
        volume->SetIsTrigger(true);
        auto* crowd = object->AddComponent<Crowd>();
        crowd->colorSettings = engine::Resources::Load<CrowdColorsSettings>("Crowds/Player Colors");
        crowd->unitsVolume = volume;
        return crowd;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> engine;
};

// One crowd's frame update of all its units: running forward (every unit walks and turns) or
// standing (units hold their points).
void BM_CrowdFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool running = state.range(1) != 0;
    Game game(n);
    Crowd* crowd = game.MakeCrowd();
    crowd->AddUnits(n);
    game.engine->RunFrames(30, kFrame); // pop-up tweens done, frame time set
    engine::Transform& t = crowd->GetTransform();
    auto frame = CrowdHook::Frame;
    for (int i = 0; i < (running ? 10 : 600); ++i) (crowd->*frame)(); // a standing crowd settles
    const long long before = Allocations();
    float z = t.Position().z;
    for (auto _ : state) {
        if (running) {
            z += 10.0f * kFrame;
            t.SetPosition({0, 0, z});
        }
        (crowd->*frame)();
        benchmark::DoNotOptimize(crowd->CrowdCenter());
    }
    const long long made = Allocations() - before;
    state.counters["per_unit"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CrowdFrame)->UseRealTime()->ArgNames({"units", "running"})->ArgsProduct({{200, 1000, 10000}, {1, 0}});

// A whole engine frame with the same crowd standing (hooks of every unit, tweens, physics).
void BM_EngineFrameWithCrowd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Game game(n);
    Crowd* crowd = game.MakeCrowd();
    crowd->AddUnits(n);
    game.engine->RunFrames(30, kFrame);
    const long long before = Allocations();
    for (auto _ : state) game.engine->Step(kFrame);
    const long long made = Allocations() - before;
    state.counters["per_unit"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineFrameWithCrowd)->Arg(200)->Arg(1000)->UseRealTime();

// Fill a crowd with 200 pooled units and empty it again, as a level's start and end do.
void BM_AddTwoHundredRemoveAll(benchmark::State& state) {
    Game game(200);
    Crowd* crowd = game.MakeCrowd();
    for (int i = 0; i < 5; ++i) { // warm: the pool and every buffer at their largest
        crowd->AddUnits(200);
        game.engine->Step(kFrame);
        crowd->RemoveAllUnits();
        game.engine->Step(kFrame);
    }
    long long made = 0;
    for (auto _ : state) {
        const long long before = Allocations();
        crowd->AddUnits(200);
        crowd->RemoveAllUnits();
        made += Allocations() - before;
        state.PauseTiming();
        game.engine->Step(kFrame); // the killed pop-up tweens are swept
        state.ResumeTiming();
    }
    state.counters["allocs_per_cycle"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AddTwoHundredRemoveAll)->UseRealTime();

} // namespace
