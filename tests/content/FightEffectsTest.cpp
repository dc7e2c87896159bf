// A fight drawn offscreen: the units that fall pop in their crowd's colour where they stood, and
// the pops outlast a clash that is over in a few frames.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/ParticleEffect.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "support/CrowdScene.h"

namespace {
using Kestrun::Scripts::Systems::Crowds::Crowd;

class FightEffects : public testsupport::CrowdFixture {
protected:
    void SetUp() override {
        CrowdFixture::SetUp();
        engine::WindowOptions options;
        options.width = 270;
        options.height = 480;
        options.offscreen = true;
        options.hidden = true;
        std::string error;
        window = engine::Window::Create(options, &error);
        if (!window) GTEST_SKIP() << "no GL context: " << error;
        renderer = engine::Renderer::Create(false, &error);
        ASSERT_NE(renderer, nullptr) << error;
        auto* object = engine::SceneObject::Create("Main Camera");
        object->SetTag("MainCamera");
        object->GetTransform().SetPosition({0, 9, -7});
        object->GetTransform().SetRotation(glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0)));
        camera = object->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
        CrowdFixture::TearDown();
    }

    /// Pixels of the enemy's red (lit or shaded) within the frame's middle, where the crowds met.
    int RedAtTheFight() {
        const auto size = window->DrawableSize();
        renderer->RenderScene(size.x, size.y);
        const engine::Image image = renderer->Capture(size.x, size.y);
        const glm::vec3 at = camera->WorldToScreenPoint({0, 0.5f, 1.8f}, glm::vec2(size));
        int red = 0;
        for (int y = static_cast<int>(at.y) - 90; y <= static_cast<int>(at.y) + 90; ++y)
            for (int x = static_cast<int>(at.x) - 90; x <= static_cast<int>(at.x) + 90; ++x) {
                if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
                const std::uint8_t* p = image.Pixel(x, y);
                red += p[0] > 110 && p[1] < 90 && p[2] < 90 && p[0] > 2 * p[1] ? 1 : 0;
            }
        return red;
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    engine::Camera* camera = nullptr;
};

TEST_F(FightEffects, TheFallenPopInTheirCrowdsColourWhereTheFightWas) {
    auto* player = MakePlayer({0, 0, 0});
    player->GetCrowd()->AddUnits(10);
    Crowd* enemy = MakeCrowd("Enemy", {0, 0, 1.8f});
    enemy->AddUnits(4);
    enemy->unitsVolume->SetEnabled(false);
    Seconds(3);
    ASSERT_GT(RedAtTheFight(), 100) << "the enemy stands in view before the fight";
    enemy->unitsVolume->SetEnabled(true);
    FramesUntil([&] { return enemy->UnitCount() == 0; }, 60);
    ASSERT_EQ(enemy->UnitCount(), 0);
    Frames(1); // the last fallen unit is put away

    // The fight is over, its red units gone, and still the frame shows who fell.
    const int justAfter = RedAtTheFight();
    EXPECT_GT(justAfter, 40);
    Seconds(0.4);
    EXPECT_GT(RedAtTheFight(), 40) << "the pops outlast the clash";
    // The red was the pops': without them none is left.
    enemy->UnitDeathFx()->Clear();
    EXPECT_LT(RedAtTheFight(), 5);
}

} // namespace
