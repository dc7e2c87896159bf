#pragma once
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "support/EngineOnlyFixture.h"

namespace testsupport {

/// An engine plus an offscreen window and renderer; GL 3.3 core or GLES 3.0 by the parameter.
/// Skips when no context can be made (no GL on the machine).
class OffscreenRender : public EngineOnlyFixture, public ::testing::WithParamInterface<bool> {
protected:
    // Small frames keep the tests quick; snapshots for looking at are phone-sized.
    static bool Snapshots() { return std::getenv("KESTRUN_RENDER_SNAPSHOTS") != nullptr; }

    void SetUp() override {
        EngineOnlyFixture::SetUp();
        engine::WindowOptions options;
        options.width = Snapshots() ? 540 : 270;
        options.height = Snapshots() ? 960 : 480;
        options.gles = GetParam();
        options.offscreen = true;
        options.hidden = true;
        std::string error;
        window = engine::Window::Create(options, &error);
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        renderer = engine::Renderer::Create(options.gles, &error);
        ASSERT_NE(renderer, nullptr) << error;
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
        EngineOnlyFixture::TearDown();
    }

    engine::Image Draw() {
        const auto size = window->DrawableSize();
        renderer->RenderScene(size.x, size.y);
        return renderer->Capture(size.x, size.y);
    }

    /// Saves the picture when KESTRUN_RENDER_SNAPSHOTS names a folder (for looking at it).
    static void Snapshot(const engine::Image& image, const std::string& name) {
        if (const char* dir = std::getenv("KESTRUN_RENDER_SNAPSHOTS"))
            image.WritePng(std::string(dir) + "/" + name + ".png");
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
};

inline std::string ContextName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "GLES3" : "GL33"; }

} // namespace testsupport
