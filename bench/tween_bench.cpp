// Cost of the per-frame tween update with many tweens alive, and the allocations it makes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/ColorTarget.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

#include "support/AllocationCounter.h"

// This thread's allocations from the first call to the end of the program.
long long Allocations() {
    static testsupport::AllocationCounter counter;
    return static_cast<long long>(counter.Count());
}

namespace {
using engine::Ease;
using engine::LoopType;
using engine::Tweens;

constexpr float kFrame = 1.0f / 60.0f;

class Graphic : public engine::Component, public engine::ColorTarget {
public:
    engine::Color color;
    engine::Color GetColor() const override { return color; }
    void SetColor(const engine::Color& c) override { color = c; }
};

// Runs the timed frames and reports time per tween and allocations per frame.
void RunFrames(benchmark::State& state, engine::Engine& eng, int tweens) {
    engine::TweenManager& manager = eng.Tweens();
    for (int i = 0; i < 10; ++i) manager.Update(kFrame, kFrame); // warm up: first start-ups done
    const long long before = Allocations();
    for (auto _ : state) manager.Update(kFrame, kFrame);
    const long long made = Allocations() - before;
    state.counters["per_tween"] = benchmark::Counter(
        static_cast<double>(tweens), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(made) / static_cast<double>(state.iterations());
}

// Uniform scale tweens, endlessly yoyoing: the common case (units popping, labels pulsing).
void BM_ScaleTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine eng;
    for (int i = 0; i < n; ++i) {
        auto* o = engine::SceneObject::Create("o");
        Tweens::Scale(o->GetTransform(), 2.0f, 0.5f + 0.0001f * static_cast<float>(i)).SetLoops(-1, LoopType::Yoyo);
    }
    RunFrames(state, eng, n);
}
BENCHMARK(BM_ScaleTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A mix of what the game runs: local and world moves (under a parent), rotations, axis moves,
// punches, alpha fades through the UI interface and free-form tweens through lambdas.
void BM_MixedTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine eng;
    auto* root = engine::SceneObject::Create("root");
    root->GetTransform().SetPosition({1, 2, 3});
    std::vector<float> values(static_cast<std::size_t>(n));
    const Ease eases[] = {Ease::OutQuad, Ease::Linear, Ease::OutBack, Ease::InOutSine, Ease::OutElastic};
    for (int i = 0; i < n; ++i) {
        auto* o = engine::SceneObject::Create("o", &root->GetTransform());
        engine::Transform& t = o->GetTransform();
        const float d = 0.4f + 0.0001f * static_cast<float>(i);
        engine::Tween tw;
        switch (i % 7) {
        case 0: tw = Tweens::LocalMove(t, {3, 1, 0}, d); break;
        case 1: tw = Tweens::Move(t, {0, 5, 9}, d); break;
        case 2: tw = Tweens::FaceDirection(t, {1, 0, 1}, d); break;
        case 3: tw = Tweens::LocalMoveY(t, 10.0f, d); break;
        case 4: tw = Tweens::PunchScale(t, glm::vec3(0.2f), d); break;
        case 5: tw = Tweens::Fade(*o->AddComponent<Graphic>(), 0.0f, d); break;
        default: {
            float* v = &values[static_cast<std::size_t>(i)];
            tw = Tweens::To(
                o, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, d);
        }
        }
        tw.SetEase(eases[i % 5]).SetLoops(-1, LoopType::Yoyo);
    }
    RunFrames(state, eng, n);
}
BENCHMARK(BM_MixedTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Pending delayed calls (timed hand-overs) waiting their turn.
void BM_PendingDelayedCalls(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine eng;
    int fired = 0;
    for (int i = 0; i < n; ++i) Tweens::DelayedCall(1.0e6f, [&fired] { ++fired; });
    RunFrames(state, eng, n);
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_PendingDelayedCalls)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Steady churn: every frame 100 short tweens finish and 100 new ones start, with a small callback.
void BM_TweenChurn(benchmark::State& state) {
    engine::Engine eng;
    std::vector<engine::SceneObject*> objects;
    for (int i = 0; i < 1000; ++i) objects.push_back(engine::SceneObject::Create("o"));
    int done = 0;
    std::size_t next = 0;
    engine::TweenManager& manager = eng.Tweens();
    auto frame = [&] {
        for (int k = 0; k < 100; ++k) {
            engine::Transform& t = objects[next++ % objects.size()]->GetTransform();
            Tweens::Scale(t, 1.0f, 0.15f).SetEase(Ease::OutBack).OnComplete([&done] { ++done; });
        }
        manager.Update(kFrame, kFrame);
    };
    for (int i = 0; i < 30; ++i) frame(); // reach the steady number of live tweens
    const long long before = Allocations();
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] = static_cast<double>(Allocations() - before) /
                                         static_cast<double>(state.iterations());
    state.counters["live"] = Tweens::TotalActive();
    benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_TweenChurn)->Unit(benchmark::kMicrosecond);
} // namespace
