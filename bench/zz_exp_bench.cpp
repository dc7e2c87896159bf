/*
 * Times whole frames of a 1,000-unit demo scene drawn offscreen, animation included, in four
 * variants that change the units' scale, their mesh, both or neither. The units are altered once
 * before the loop, and glFinish makes each iteration wait for its drawing to complete.
 */
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "support/RenderDemo.h"
static void BM_Exp(benchmark::State& state) {
    engine::Engine e;
    engine::WindowOptions o; o.width=720; o.height=1280; o.offscreen=true; o.hidden=true;
    auto w = engine::Window::Create(o);
    auto r = engine::Renderer::Create(false);
    const int mode = static_cast<int>(state.range(0));
    auto demo = testsupport::BuildRenderDemo(1000);
    // Mode 0 matches no branch and is the baseline for the other three.
    for (auto* u : demo.units) {
        if (mode == 1) u->GetTransform().SetLocalScale(0.02f);
        if (mode == 2) u->mesh = engine::Meshes::Box();
        if (mode == 3) { u->GetTransform().SetLocalScale(0.02f); u->mesh = engine::Meshes::Box(); }
    }
    float t = 0;
    for (auto _ : state) {
        t += 0.016f; testsupport::AnimateRenderDemo(demo, t);
        r->RenderScene(720, 1280);
        w->Swap();
        glFinish();
    }
    // The renderer goes before the window it draws into, and both before the engine shuts down.
    r.reset(); w.reset(); e.Shutdown();
}
BENCHMARK(BM_Exp)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
