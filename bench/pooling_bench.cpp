// Cost of recycling a unit through its pool against building and destroying one each time.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/PoolingManager.h"

namespace {
using Corvel::Scripts::Systems::PoolingSystem::IPoolable;
using Corvel::Scripts::Systems::PoolingSystem::PoolingManager;

// The least a pooled component needs: it keeps the template pointer it is given and hands the same
// pointer back, null until one is set.
class Unit : public engine::Component, public IPoolable {
public:
    const engine::Template* OriginalTemplate() const override { return original; }
    void SetOriginalTemplate(const engine::Template* t) override { original = t; }

private:
    const engine::Template* original = nullptr;
};

// Both the pool and the plain Instantiate benchmark build through this function, so they compare
// the same hierarchy: a root carrying Unit, with one child.
engine::SceneObject* BuildUnit(engine::Transform* parent) {
    auto* root = engine::SceneObject::Create("Unit", parent);
    root->AddComponent<Unit>();
    engine::SceneObject::Create("Body", &root->GetTransform());
    return root;
}

void BM_PoolRoundTrip(benchmark::State& state) {
    engine::Engine engine;
    Corvel::Scripts::Core::CorvelCore::Initialize({PoolingManager::LaunchInitialiser()});
    engine::Template unit("Unit", &BuildUnit);
    // The pool is set up before the timed loop, so registering it is not part of the measured
    // cost.
    PoolingManager::AddPool<Unit>(&unit, 200);
    auto* crowd = engine::SceneObject::Create("Crowd");
    for (auto _ : state) {
        Unit* u = PoolingManager::GetObject<Unit>(&unit, &crowd->GetTransform());
        u->Owner().SetActive(true);
        // The unit goes back within the iteration that took it, so this loop holds at most one at
        // a time, however many iterations run.
        PoolingManager::ReturnObject(u);
    }
}
BENCHMARK(BM_PoolRoundTrip);

// Unlike BM_PoolRoundTrip, this passes no parent and never activates the unit, so the gap between
// the two results is the price of those steps.
void BM_PoolRoundTripIdle(benchmark::State& state) {
    engine::Engine engine;
    Corvel::Scripts::Core::CorvelCore::Initialize({PoolingManager::LaunchInitialiser()});
    engine::Template unit("Unit", &BuildUnit);
    PoolingManager::AddPool<Unit>(&unit, 200);
    for (auto _ : state) {
        Unit* u = PoolingManager::GetObject<Unit>(&unit);
        PoolingManager::ReturnObject(u);
    }
}
BENCHMARK(BM_PoolRoundTripIdle);

void BM_BuildAndDestroy(benchmark::State& state) {
    engine::Engine engine;
    engine::Template unit("Unit", &BuildUnit);
    auto* crowd = engine::SceneObject::Create("Crowd");
    for (auto _ : state) {
        engine::SceneObject* u = unit.Instantiate(&crowd->GetTransform());
        // Destroying inside the loop puts teardown in the measured time.
        engine::SceneObject::DestroyImmediate(u);
    }
}
BENCHMARK(BM_BuildAndDestroy);

} // namespace
