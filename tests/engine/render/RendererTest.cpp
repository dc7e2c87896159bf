#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/Shader.h"
#include "engine/render/UIBatch.h"
#include "engine/render/Window.h"
#include "engine/render/WorldText.h"
#include "engine/render/RenderTestSupport.h"
#include "support/RenderDemo.h"

namespace {

using testsupport::OffscreenRender;

TEST_P(OffscreenRender, DemoFrameLooksRight) {
    auto demo = testsupport::BuildRenderDemo(120);
    testsupport::AnimateRenderDemo(demo, 0.3f);
    const auto image = Draw();
    const auto* p = image.Pixel(5, 5);
    std::printf("corner %d %d %d %d\n", p[0], p[1], p[2], p[3]);
    Snapshot(image, std::string("demo_") + (GetParam() ? "gles" : "gl"));
}

INSTANTIATE_TEST_SUITE_P(Contexts, OffscreenRender, ::testing::Bool(), testsupport::ContextName);

} // namespace
