/*
 * Plays fades through FadeGameManager on an offscreen renderer and judges them by pixels read back
 * from the captured picture. Each test starts a fade, lets time pass with Seconds and then calls
 * Paint, which draws the scene and lays the UI over it. The checks rest on brightness: the cleared
 * background is not dark and a finished overlay is, so a near-black pixel means covered. Fades
 * carry over from one loop pass to the next, so the looping tests fade out again before trying
 * another style.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/FadeTemplates.h"
#include "engine/core/Template.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/UIBatch.h"
#include "engine/render/UIPainter.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/PubSubManager.h"
#include "framework/services/FadeGameManager.h"

namespace {
using Corvel::Scripts::Core::CorvelCore;
using Corvel::Scripts::Systems::FadeGameSystem::FadeGameManager;
using Corvel::Scripts::Systems::FadeGameSystem::FadeType;
using Corvel::Scripts::Systems::PubSubSystem::PubSubManager;
using Kestrun::Content::FadeTemplates;

/// The fade overlay painted for real over an empty scene (cleared to the fog colour).
class FadeRender : public testsupport::OffscreenRender {
protected:
    // The screen is given the same drawable size that Paint later renders and captures at, so the
    // overlay and the sampled pixels share one coordinate range.
    void SetUp() override {
        OffscreenRender::SetUp();
        if (!window) return;
        const auto size = window->DrawableSize();
        engine::Screen::SetSize(size.x, size.y);
        Kestrun::Content::RegisterFadeTemplates();
        CorvelCore::Initialize({PubSubManager::LaunchInitialiser(), FadeGameManager::LaunchInitialiser()});
    }
    engine::Image Paint() {
        const auto size = window->DrawableSize();
        renderer->RenderScene(size.x, size.y);
        engine::UIBatch batch;
        engine::UIPainter painter;
        renderer->RenderUI(batch, painter.Paint(batch), size.x, size.y);
        return renderer->Capture(size.x, size.y);
    }
    // All three channels must be under 0.06, about 15 on a scale of 255, so a deep but tinted
    // colour such as (0, 0, 0.1) does not count as dark.
    static bool Dark(const engine::Color& c) { return c.r < 0.06f && c.g < 0.06f && c.b < 0.06f; }
};

TEST_P(FadeRender, EveryStyleCoversTheWholeScreenOnceFadedIn) {
    ASSERT_FALSE(Dark(Paint().At(135, 240))) << "the empty scene is not dark to begin with";
    for (const char* style : {FadeTemplates::AlphaFade, FadeTemplates::CircleFade, FadeTemplates::DiagonalFade}) {
        FadeGameManager::StartGameFade(FadeType::FadeIn, engine::Template::Find(style));
        Seconds(2.5);
        const engine::Image image = Paint();
        // The snapshot name keeps only what follows the last slash of the style: for "A/B" rfind
        // gives 1, and style + 2 points at "B".
        Snapshot(image, std::string("fade-covered-") + (style + std::string(style).rfind('/') + 1));
        // Samples the four corners, one pixel in from each edge, and the centre, since a round or
        // slanted shape can cover the middle and still miss a corner.
        for (const auto& [x, y] : {std::pair{1, 1},
                                   {image.width - 2, 1},
                                   {1, image.height - 2},
                                   {image.width - 2, image.height - 2},
                                   {image.width / 2, image.height / 2}})
            EXPECT_TRUE(Dark(image.At(x, y))) << style << " at " << x << ", " << y;
        FadeGameManager::StartGameFade(FadeType::FadeOut, engine::Template::Find(style));
        Seconds(2.5);
        EXPECT_FALSE(Dark(Paint().At(image.width / 2, image.height / 2))) << style << ": uncovered again";
    }
}

TEST_P(FadeRender, TheCircleFadeClosesItsHoleOverTheScreen) {
    FadeGameManager::StartGameFade(FadeType::FadeIn, engine::Template::Find(FadeTemplates::CircleFade));
    Seconds(0.4 + 0.55); // the image is opaque and the circle half closed
    const engine::Image image = Paint();
    Snapshot(image, "fade-circle-closing");
    EXPECT_TRUE(Dark(image.At(1, 1))) << "outside the circle the overlay shows";
    EXPECT_FALSE(Dark(image.At(image.width / 2, image.height / 2))) << "inside it the scene shows";
}

// Half-way through each style the screen is partly covered: not the bare scene, not yet dark.
TEST_P(FadeRender, EveryStyleHalfWayShowsBothTheSceneAndTheOverlay) {
    // Taken before any fade starts, this is the reference that later pictures are compared with at
    // the same coordinates.
    const engine::Image bare = Paint();
    struct Case {
        const char* style;
        double halfway;
    } cases[] = {
        {FadeTemplates::AlphaFade, 0.25}, {FadeTemplates::CircleFade, 0.4 + 0.5}, {FadeTemplates::DiagonalFade, 0.25}};
    for (const Case& c : cases) {
        FadeGameManager::StartGameFade(FadeType::FadeIn, engine::Template::Find(c.style));
        Seconds(c.halfway);
        const engine::Image image = Paint();
        Snapshot(image, std::string("fade-halfway-") + (c.style + std::string(c.style).rfind('/') + 1));
        int changed = 0, dark = 0, total = 0;
        // Every ninth pixel in each direction is enough to find partial cover; a row 270 pixels
        // wide gives 30 samples.
        for (int y = 0; y < image.height; y += 9)
            for (int x = 0; x < image.width; x += 9) {
                const engine::Color a = image.At(x, y), b = bare.At(x, y);
                ++total;
                // The differences of the three channels are added up, so 0.02 in each makes 0.06
                // and counts as changed, while smaller rendering noise does not.
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.05f) ++changed;
                if (Dark(a)) ++dark;
            }
        EXPECT_GT(changed, 0) << c.style << ": nothing covered half-way";
        EXPECT_LT(dark, total) << c.style << ": fully covered half-way";
        // Lets the fade-in run out before the fade-out starts, so the next style begins on an
        // uncovered screen.
        Seconds(2.5);
        FadeGameManager::StartGameFade(FadeType::FadeOut, engine::Template::Find(c.style));
        Seconds(2.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, FadeRender, ::testing::Bool(), testsupport::ContextName);
} // namespace
