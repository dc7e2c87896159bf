#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "app/OffscreenView.h"
#include "content/GameScene.h"
#include "engine/render/Camera.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameData.h"

namespace {
using namespace Kestrun::Scripts::Systems;

struct Moment {
    const char* name;
    double seconds;
    /// Whether the sky shows at the frame's top middle (beyond the road's end); before that the
    /// roadside reaches the top of the frame.
    bool skyInView;
};

bool Near(const engine::Color& a, const engine::Color& b, float tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Level 1 at its start, in front of the gates and at the giant: each frame must show a scene and
// the crowd's blue where the crowd stands; the sky beyond the finish is the fog colour.
TEST(OffscreenView, LevelOneFramesShowSkyAndCrowd) {
    std::string error;
    auto view = kestrun_app::OffscreenView::Create(270, 480, false, &error);
    if (!view) GTEST_SKIP() << "no offscreen GL context: " << error;
    const int level = 1;
    kestrun_app::HeadlessGame game({}, &level);
    kestrun_app::Bot bot(kestrun_app::Bot::Mode::Best);
    game.Frame();
    bot.Tap();
    double elapsed = 0;
    for (const Moment& m : {Moment{"start", 0.5, false}, Moment{"gates", 3.5, false}, Moment{"giant", 9.0, true}}) {
        while (elapsed < m.seconds) {
            bot.Steer();
            game.Frame();
            elapsed += kestrun_app::HeadlessGame::FrameTime;
        }
        const engine::Image image = view->Render();
        ASSERT_FALSE(image.Empty()) << m.name;

        std::set<int> colours;
        for (int y = 0; y < image.height; y += 7)
            for (int x = 0; x < image.width; x += 7) {
                const std::uint8_t* p = image.Pixel(x, y);
                colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            }
        EXPECT_GT(colours.size(), 5u) << m.name << ": the frame is nearly blank";

        const engine::Color fog = Gameplay::GameData::GameSettings().EnvironmentSettings().FogColor();
        if (m.skyInView) {
            EXPECT_TRUE(Near(image.At(image.width / 2, 2), fog, 0.03f)) << m.name << ": the sky is not the fog colour";
        }

        const auto& scene = Kestrun::Content::GameScene::Current();
        const glm::vec3 centre = scene.playerCrowd->GetCrowd()->CrowdCenter() + glm::vec3(0, 0.7f, 0);
        const glm::vec3 at = scene.camera->WorldToScreenPoint(centre, {image.width, image.height});
        int blue = 0;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -12; dx <= 12; ++dx) {
                const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
                if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
                const engine::Color c = image.At(x, y);
                if (c.b > c.r + 0.3f && c.b > c.g + 0.1f) ++blue;
            }
        EXPECT_GT(blue, 20) << m.name << ": no crowd colour where the crowd stands";
    }
}
} // namespace
