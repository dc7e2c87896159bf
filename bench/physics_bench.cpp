// One physics step of a level in progress: a crowd of trigger spheres running along a road of
// tiles (road slabs, side walls, gate triggers). Reports ns per step and heap allocations per
// step once warmed up (the goal is zero).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include "support/AllocationCounter.h"

// This thread's allocations from the first call to the end of the program.
long long Allocations() {
    static testsupport::AllocationCounter counter;
    return static_cast<long long>(counter.Count());
}

namespace {
using namespace engine;

/// Stands in for the game's listeners: receives every notice and does nothing with it.
class Listener : public Component {
protected:
    void OnTriggerEnter(const TriggerContact&) override { ++heard; }
    void OnTriggerStay(const TriggerContact&) override { ++heard; }
    void OnTriggerExit(const TriggerContact&) override { ++heard; }

public:
    std::uint64_t heard = 0;
};

struct Level {
    std::vector<RigidBody*> units;
    std::vector<glm::vec3> offsets;
    RigidBody* volume = nullptr;
    float z = 0;
};

constexpr int kTiles = 20;
constexpr float kTileLength = 10;

Level Build(int unitCount) {
    Level level;
    for (int t = 0; t < kTiles; ++t) {
        SceneObject* tile = SceneObject::Create("Tile");
        tile->GetTransform().SetPosition({0, 0, t * kTileLength});
        SceneObject* road = SceneObject::Create("Road", &tile->GetTransform());
        road->GetTransform().SetLocalPosition({0, -0.5f, 0});
        road->AddComponent<BoxCollider>()->SetSize({16, 1, kTileLength});
        for (float side : {-8.5f, 8.5f}) {
            SceneObject* wall = SceneObject::Create("Wall", &tile->GetTransform());
            wall->GetTransform().SetLocalPosition({side, 1, 0});
            wall->AddComponent<BoxCollider>()->SetSize({1, 2, kTileLength});
        }
        for (float side : {-4.0f, 4.0f}) {
            SceneObject* gate = SceneObject::Create("Gate", &tile->GetTransform());
            gate->GetTransform().SetLocalPosition({side, 1, 2});
            auto* box = gate->AddComponent<BoxCollider>();
            box->SetSize({8, 2, 0.5f});
            box->SetIsTrigger(true);
            gate->AddComponent<Listener>();
        }
    }
    // The crowd: one growing volume and its units in a sunflower spiral.
    SceneObject* crowd = SceneObject::Create("Crowd");
    crowd->GetTransform().SetPosition({0, 0.5f, 0});
    level.volume = crowd->AddComponent<RigidBody>();
    level.volume->SetIsKinematic(true);
    auto* volume = crowd->AddComponent<SphereCollider>();
    const float radius = 0.5f * std::sqrt(float(unitCount));
    volume->SetRadius(radius + 0.5f);
    volume->SetIsTrigger(true);
    crowd->AddComponent<Listener>();
    for (int i = 0; i < unitCount; ++i) {
        const float f = float(i + 1) / float(unitCount + 1);
        const float d = radius * std::sqrt(f);
        const float a = float(i + 1) * 10.166408f;
        const glm::vec3 offset(std::sin(a) * d, 0, std::cos(a) * d);
        SceneObject* unit = SceneObject::Create("Unit");
        unit->GetTransform().SetPosition(glm::vec3(0, 0.5f, 0) + offset);
        auto* body = unit->AddComponent<RigidBody>();
        body->SetIsKinematic(true);
        auto* sphere = unit->AddComponent<SphereCollider>();
        sphere->SetRadius(0.3f);
        sphere->SetIsTrigger(true);
        unit->AddComponent<Listener>();
        level.units.push_back(body);
        level.offsets.push_back(offset);
    }
    return level;
}

void Advance(Level& level, int step) {
    level.z += 0.1f;
    if (level.z > (kTiles - 2) * kTileLength) level.z = 0;
    const float sway = std::sin(step * 0.05f) * 3.0f;
    const glm::vec3 centre(sway, 0.5f, level.z);
    level.volume->MovePosition(centre);
    for (std::size_t i = 0; i < level.units.size(); ++i) {
        // Units wobble around their point, as the sway noise makes them do.
        const glm::vec3 wobble(std::sin(step * 0.1f + float(i)) * 0.2f, 0, 0);
        level.units[i]->MovePosition(centre + level.offsets[i] + wobble);
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    Engine engine;
    Level level = Build(static_cast<int>(state.range(0)));
    PhysicsWorld& world = engine.Physics();
    int step = 0;
    // Warm up past the first tiles so every buffer has reached its working size.
    for (; step < 400; ++step) {
        Advance(level, step);
        world.Step(0.02f);
    }
    // Counted around the step alone: the benchmark loop itself allocates now and then.
    std::uint64_t stepAllocations = 0;
    std::uint64_t steps = 0;
    for (auto _ : state) {
        const std::uint64_t before = Allocations();
        Advance(level, step++);
        world.Step(0.02f);
        stepAllocations += Allocations() - before;
        ++steps;
    }
    state.counters["colliders"] = static_cast<double>(world.ColliderCount());
    state.counters["contacts"] = static_cast<double>(world.ContactCount());
    state.counters["allocs_per_step"] = static_cast<double>(stepAllocations) / static_cast<double>(steps);
}
BENCHMARK(BM_PhysicsStep)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    Engine engine;
    Level level = Build(200);
    engine.Physics().Step(0.02f);
    RaycastHit hit;
    float x = -7;
    std::uint64_t castAllocations = 0;
    std::uint64_t casts = 0;
    for (auto _ : state) {
        const std::uint64_t before = Allocations();
        x = x > 7 ? -7 : x + 0.37f;
        benchmark::DoNotOptimize(
            Physics::Raycast({x, 5, 3}, {0, -1, 0.2f}, 20, hit, Physics::AllLayers, QueryTriggers::Ignore));
        castAllocations += Allocations() - before;
        ++casts;
    }
    state.counters["allocs_per_cast"] = static_cast<double>(castAllocations) / static_cast<double>(casts);
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

} // namespace
