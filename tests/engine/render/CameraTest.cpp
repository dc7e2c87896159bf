/*
 * Checks the render-side components without drawing anything: choice of the main camera,
 * projection to the screen, colour lookup on renderers, the renderer registry and the fog
 * settings. The tests build scene objects under the engine fixture, change one thing at a time and
 * ask again, so each expectation relies on the state left by the steps before it. Materials and
 * render settings are shared objects reached by name or through Active(), not owned by the test.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "support/EngineOnlyFixture.h"

namespace {

using testsupport::EngineOnlyFixture;

class RenderComponents : public EngineOnlyFixture {};

// The tag is set before the camera component is added, so the camera never exists under a wrong
// tag.
engine::Camera* MakeCamera(const char* name, const char* tag = "Untagged") {
    auto* object = engine::SceneObject::Create(name);
    object->SetTag(tag);
    return object->AddComponent<engine::Camera>();
}

TEST_F(RenderComponents, MainCameraPrefersTheTaggedActiveOne) {
    EXPECT_EQ(engine::Camera::Main(), nullptr);
    // The untagged camera is made first, so that picking the tagged one can't be explained by
    // creation order.
    auto* first = MakeCamera("First");
    auto* tagged = MakeCamera("Tagged", "MainCamera");
    EXPECT_EQ(engine::Camera::Main(), tagged);
    tagged->Owner().SetActive(false);
    // With the tagged camera's object inactive, an untagged one is good enough. Disabling that one
    // as well leaves no candidate, and the answer is null.
    EXPECT_EQ(engine::Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(engine::Camera::Main(), nullptr);
    // Enabled again so that the final null is due to the destruction and not to the camera still
    // being disabled.
    first->SetEnabled(true);
    engine::SceneObject::DestroyImmediate(&first->Owner());
    EXPECT_EQ(engine::Camera::Main(), nullptr);
}

TEST_F(RenderComponents, WorldToScreenPointFollowsTheAxes) {
    auto* camera = MakeCamera("Camera");
    camera->GetTransform().SetPosition({0, 1, -10});
    const glm::vec2 screen(540, 960);
    struct Case {
        glm::vec3 world;
        bool left, above;
    };
    // The point is straight ahead of the camera, so it lands in the middle of the 540x960 screen,
    // at (270, 480), and z is the distance in front: 0 - (-10) = 10.
    const glm::vec3 ahead = camera->WorldToScreenPoint({0, 1, 0}, screen);
    EXPECT_NEAR(ahead.x, 270, 1e-3);
    EXPECT_NEAR(ahead.y, 480, 1e-3);
    EXPECT_NEAR(ahead.z, 10, 1e-4);
    // Screen y grows downwards: the point at height 3 is above the camera at height 1 and must
    // come out below 480. The first point is level with the camera, so its y must not be less than
    // 480.
    for (const Case& c :
         {Case{{-2, 1, 0}, true, false}, Case{{2, 3, 0}, false, true}, Case{{1, -2, 0}, false, false}}) {
        const glm::vec3 s = camera->WorldToScreenPoint(c.world, screen);
        EXPECT_EQ(s.x < 270, c.left);
        EXPECT_EQ(s.y < 480, c.above);
    }
    EXPECT_LT(camera->WorldToScreenPoint({0, 1, -20}, screen).z, 0) << "behind the camera";
    // Nonsense settings still give a finite projection.
    camera->nearClip = 0;
    // A far plane behind the near one and a zero field of view would make a plain perspective
    // matrix divide by zero. The point below is slightly off centre, so that a broken horizontal
    // scale would show in x.
    camera->farClip = -5;
    camera->fieldOfView = 0;
    const glm::vec3 s = camera->WorldToScreenPoint({0.01f, 1, 0}, screen);
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}

TEST_F(RenderComponents, RendererColourOverridesWinOverTheMaterial) {
    const int BaseColor = engine::PropertyToId("_BaseColor");
    auto* r = engine::SceneObject::Create("R")->AddComponent<engine::MeshRenderer>();
    // With neither an override nor a material, the colour passed as the second argument comes
    // back.
    EXPECT_EQ(r->GetColor(BaseColor, {0, 0, 1}), engine::Color(0, 0, 1));
    auto* material = engine::Material::Get("Test/Override");
    material->SetColor(BaseColor, {0, 1, 0});
    r->material = material;
    EXPECT_EQ(r->GetColor(BaseColor), engine::Color(0, 1, 0));
    r->SetColor(BaseColor, {1, 0, 0});
    // A second override of the same property replaces the first.
    r->SetColor(BaseColor, {1, 0, 0.5f});
    EXPECT_EQ(r->GetColor(BaseColor), engine::Color(1, 0, 0.5f));
    EXPECT_EQ(material->GetColor(BaseColor), engine::Color(0, 1, 0)) << "the shared material is untouched";
    r->ClearColor(BaseColor);
    EXPECT_FALSE(r->HasOverride(BaseColor));
    EXPECT_EQ(r->GetColor(BaseColor), engine::Color(0, 1, 0));
}

TEST_F(RenderComponents, RendererRegistryForgetsDestroyedRenderers) {
    std::vector<engine::MeshRenderer*> made;
    for (int i = 0; i < 5; ++i) made.push_back(engine::SceneObject::Create("R")->AddComponent<engine::MeshRenderer>());
    // Taken as a baseline, so the test doesn't assume that the registry holds only its own five
    // renderers.
    const auto before = engine::MeshRenderer::All().size();
    engine::SceneObject::DestroyImmediate(&made[1]->Owner());
    // Together with the one above, this removes an entry from the middle and the last one made;
    // the other three must survive both.
    engine::SceneObject::DestroyImmediate(&made[4]->Owner());
    const auto& all = engine::MeshRenderer::All();
    EXPECT_EQ(all.size(), before - 2);
    // Only the survivors are looked up: made[1] and made[4] point to destroyed renderers.
    for (int keep : {0, 2, 3}) EXPECT_NE(std::find(all.begin(), all.end(), made[keep]), all.end());
}

TEST_F(RenderComponents, FogColourComesFromTheEnvironmentMaterialAndSettingsReset) {
    auto& settings = engine::RenderSettings::Active();
    settings.fogColor = {0.1f, 0.2f, 0.3f};
    EXPECT_EQ(settings.ResolvedFogColor(), engine::Color(0.1f, 0.2f, 0.3f));
    auto* environment = engine::Material::Get("Test/Environment Fog");
    settings.environmentMaterial = environment;
    // Assigning the material isn't enough: until it carries the fog property, the colour in the
    // settings still counts.
    EXPECT_EQ(settings.ResolvedFogColor(), engine::Color(0.1f, 0.2f, 0.3f)) << "no fog colour on the material yet";
    environment->SetColor(engine::PropertyToId("_VerticalFogColor"), {0.9f, 0.8f, 0.7f});
    EXPECT_EQ(settings.ResolvedFogColor(), engine::Color(0.9f, 0.8f, 0.7f));
    engine::Statics::ResetAll();
    EXPECT_EQ(engine::RenderSettings::Active().environmentMaterial, nullptr);
    // Compared with freshly constructed settings, so the test holds whatever the default colour
    // is. Active() is called anew after the reset, not read through the old reference.
    EXPECT_EQ(engine::RenderSettings::Active().fogColor, engine::RenderSettings{}.fogColor);
}

} // namespace
