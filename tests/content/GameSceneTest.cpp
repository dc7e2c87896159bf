#include <gtest/gtest.h>

#include <functional>

#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/WorldText.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/crowds/ColorSettings.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/CrowdMovement.h"
#include "game/crowds/CrowdSettings.h"
#include "game/crowds/Unit.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"
#include "game/flow/GameOverState.h"
#include "game/flow/GameplayState.h"
#include "game/flow/MenuState.h"
#include "game/level/LevelGenerator.h"
#include "game/level/TileHolderWall.h"
#include "game/level/WallHolder.h"
#include "game/presentation/Button.h"
#include "game/presentation/CrowdCircle.h"
#include "game/presentation/UICrowdCountDisplay.h"
#include "game/presentation/UIGameplayManager.h"
#include "screens/UIScreen.h"

namespace {
using namespace Kestrun::Scripts::Systems;
using Kestrun::Scripts::UI::CrowdCircle;

class GameSceneRun {
public:
    explicit GameSceneRun(int level) : game("", &level) { game.Frame(); }

    const Kestrun::Content::GameScene& Scene() const { return Kestrun::Content::GameScene::Current(); }
    template <class S>
    bool In() const {
        return dynamic_cast<S*>(Scene().gameController->CurrentState().get()) != nullptr;
    }
    /// Frames (with the bot steering) until `done`, at most `seconds`; `each` runs after every frame.
    bool Until(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) {
            bot.Steer();
            game.Frame();
            if (each) each();
        }
        return done();
    }
    void Press(const engine::Ref<Kestrun::Scripts::UI::Elements::Button>& button) {
        bot.Release();
        ASSERT_TRUE(Until([&] { return button->Owner().ActiveInHierarchy(); }, 3));
        bot.TapOn(*button->Owner().GetComponent<engine::RectTransform>());
    }

    kestrun_app::HeadlessGame game;
    kestrun_app::Bot bot{kestrun_app::Bot::Mode::Best};
};

// The player's crowd is emptied and refilled with one unit at every menu; its ground circle
// must come back each time, at the size of one unit and in the crowd's colour, and grow with
// the crowd during the run.
TEST(GameScene, ThePlayersGroundCircleShowsOnEveryLevelAndEveryRetry) {
    GameSceneRun run(1);
    const auto& scene = run.Scene();
    Crowds::Crowd* crowd = scene.playerCrowd->GetCrowd();
    auto* circle = scene.playerCrowd->Owner().GetComponentInChildren<CrowdCircle>();
    ASSERT_NE(circle, nullptr);
    const engine::Color colour = crowd->colorSettings->uiColor;
    // One unit of radius r gives a circle of 2r + 3 across.
    const float oneUnit = 2.0f * Gameplay::GameData::GameSettings().CrowdSettings().radius + 3.0f;
    auto showsOneUnit = [&](const char* when) {
        run.Until([] { return false; }, 1.5); // longer than a burst's wait and fade
        EXPECT_NEAR(circle->GetTransform().LocalScale().x, oneUnit, 1e-4f) << when;
        EXPECT_EQ(circle->renderer->GetColor(CrowdCircle::BaseColor), colour) << when;
    };
    float largest = 0;
    auto watchGrowth = [&] {
        if (!run.In<Gameplay::GameplayState>() || crowd->UnitCount() == 0) return;
        largest = std::max(largest, circle->GetTransform().LocalScale().x);
        EXPECT_EQ(circle->renderer->GetColor(CrowdCircle::BaseColor), colour) << "the circle of a living crowd shows";
    };

    showsOneUnit("first menu");
    run.bot.Tap();
    ASSERT_TRUE(run.Until([&] { return run.In<Gameplay::GameOverState>(); }, 60, watchGrowth));
    ASSERT_TRUE(dynamic_cast<Gameplay::GameOverState*>(scene.gameController->CurrentState().get())->PlayerWon);
    EXPECT_GT(largest, oneUnit) << "the circle grows with the crowd on level 1";

    run.Press(scene.ui->continueButton);
    ASSERT_TRUE(run.Until([&] { return run.In<Gameplay::MenuState>(); }, 5));
    ASSERT_EQ(Gameplay::GameData::CurrentLevel->Value(), 2);
    showsOneUnit("menu of level 2");

    // Level 2 straight down the middle is lost to its first enemy crowd.
    run.bot.Release();
    run.bot = kestrun_app::Bot(kestrun_app::Bot::Mode::Idle);
    largest = 0;
    run.bot.Tap();
    ASSERT_TRUE(run.Until([&] { return run.In<Gameplay::GameOverState>(); }, 60, watchGrowth));
    ASSERT_FALSE(dynamic_cast<Gameplay::GameOverState*>(scene.gameController->CurrentState().get())->PlayerWon);
    EXPECT_GT(largest, oneUnit) << "the circle grows with the crowd on level 2";

    run.Press(scene.ui->lostRestartButton);
    ASSERT_TRUE(run.Until([&] { return run.In<Gameplay::MenuState>(); }, 5));
    showsOneUnit("menu of the retry");
    largest = 0;
    run.bot.Tap();
    run.Until([&] { return largest > oneUnit; }, 10, watchGrowth);
    EXPECT_GT(largest, oneUnit) << "the circle grows with the crowd on the retry";
}

// Where on a phone's screen (top-left origin, pixels) the scene's camera shows world points.
class Framing {
public:
    static constexpr glm::vec2 Screen{540, 960};

    explicit Framing(const Kestrun::Content::GameScene& scene) : scene_(scene) {
        // The top bar and the level label of the running level; nothing may hide under them.
        const auto* canvas = scene.canvas->GetComponent<engine::Canvas>();
        for (const char* name : {"Progress", "Level", "Restart"}) {
            const auto* element = scene.ui->gameplayScreen->Owner().GetTransform().Find(name);
            const auto* rect = element->Object().GetComponent<engine::RectTransform>();
            hudBottom = std::max(hudBottom, Screen.y - canvas->CanvasToScreen(rect->WorldRect().min).y);
        }
    }
    glm::vec3 At(const glm::vec3& world) const { return scene_.camera->WorldToScreenPoint(world, Screen); }
    /// The corners of a renderer's model as placed now.
    std::vector<glm::vec3> Corners(const engine::MeshRenderer& r) const {
        std::vector<glm::vec3> out;
        const glm::vec3 lo = r.mesh->BoundsMin(), hi = r.mesh->BoundsMax();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 local(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
            out.push_back(At(glm::vec3(r.GetTransform().LocalToWorld() * glm::vec4(local, 1))));
        }
        return out;
    }
    static bool OnScreen(const glm::vec3& p, float top = 0) {
        return p.z > 0 && p.x >= 0 && p.x <= Screen.x && p.y >= top && p.y <= Screen.y;
    }

    float hudBottom = 0;

private:
    const Kestrun::Content::GameScene& scene_;
};

// A crowd of 50 at either edge of its band is whole on screen and low on it, and the gates it
// runs at show, clear of the top bar and the level label, 3 s of running before it gets there.
TEST(GameScene, TheCameraShowsTheWholeCrowdAtEitherEdgeAndTheNextGatesInGoodTime) {
    engine::Screen::SetSize(static_cast<int>(Framing::Screen.x), static_cast<int>(Framing::Screen.y));
    GameSceneRun run(2);
    run.bot = kestrun_app::Bot(kestrun_app::Bot::Mode::Idle); // the crowd stays on the menu
    const auto& scene = run.Scene();
    Crowds::Crowd* crowd = scene.playerCrowd->GetCrowd();
    crowd->AddUnits(50 - crowd->UnitCount());
    const Framing framing(scene);
    ASSERT_GT(framing.hudBottom, 0);
    const float speed = scene.playerCrowd->Owner().GetComponent<Crowds::CrowdMovement>()->movementSpeed.y;
    const auto* gates = dynamic_cast<const LevelGeneration::TileHolderWall*>(
        scene.levelGenerator->ActiveTiles()[1].Get());
    ASSERT_NE(gates, nullptr);
    const float gateZ = gates->wallHolders[0]->GetTransform().Position().z;

    for (float x : {-7.0f, 7.0f}) {
        scene.playerCrowd->GetTransform().SetPosition({x, 0, gateZ - 3 * speed - crowd->CrowdRadius()});
        run.Until([] { return false; }, 3); // units close up, the camera catches up
        const glm::vec3 centre = framing.At(scene.playerCrowd->GetTransform().Position());
        EXPECT_GT(centre.y, Framing::Screen.y * 0.7f) << "the crowd sits low on the screen";
        float lowest = 0;
        int units = 0;
        crowd->PointIndexByUnit().ForEach([&](const Crowds::UnitMap::Entry& e) {
            ++units;
            for (const glm::vec3& p : framing.Corners(*e.unit->unitRenderer)) {
                EXPECT_TRUE(Framing::OnScreen(p, framing.hudBottom)) << "a unit is cut off at x " << x;
                lowest = std::max(lowest, p.y);
            }
        });
        ASSERT_EQ(units, 50);
        // Little road shows behind the crowd: the screen's bottom edge is just behind its last row.
        EXPECT_GT(lowest, Framing::Screen.y * 0.85f);
        const auto* count =
            scene.playerCrowd->Owner().GetComponentInChildren<Kestrun::Scripts::UI::UICrowdCountDisplay>();
        EXPECT_TRUE(Framing::OnScreen(framing.At(count->GetTransform().Position()), framing.hudBottom));

        for (const auto* gate : gates->wallHolders) {
            for (const auto* part : gate->Owner().GetComponentsInChildren<engine::MeshRenderer>())
                for (const glm::vec3& p : framing.Corners(*part))
                    EXPECT_TRUE(Framing::OnScreen(p, framing.hudBottom))
                        << part->Owner().Name() << " hidden, crowd at x " << x;
            const glm::vec3 label = gate->text->GetTransform().Position() + glm::vec3(0, gate->text->size * 0.5f, 0);
            EXPECT_TRUE(Framing::OnScreen(framing.At(label), framing.hudBottom)) << gate->text->text;
        }
    }
}

// From the game's camera the player's crowd casts its round shadows at full strength, and the
// crowds coming up the road stay solid figures down to the upper part of the screen (the flat
// cut-out reads differently from this high, so it is only for the farthest); its own units are
// never drawn as their pictures.
TEST(GameScene, TheCrowdCastsShadowsAndTheCrowdsAheadStaySolidWhereThePlayerLooks) {
    engine::Screen::SetSize(static_cast<int>(Framing::Screen.x), static_cast<int>(Framing::Screen.y));
    GameSceneRun run(2);
    run.bot = kestrun_app::Bot(kestrun_app::Bot::Mode::Idle);
    run.Until([] { return false; }, 1);
    const auto& scene = run.Scene();
    const Framing framing(scene);
    const glm::vec3 eye = scene.camera->GetTransform().Position();
    const float shadowsFull = engine::RenderSettings::Active().shadowDistance * 0.8f; // fading beyond
    scene.playerCrowd->GetCrowd()->PointIndexByUnit().ForEach([&](const Crowds::UnitMap::Entry& e) {
        EXPECT_LT(glm::distance(e.unit->GetTransform().Position(), eye), shadowsFull) << "a unit casts no shadow";
    });

    // The solid figures' reach: where the unit mesh's chain of detail turns into the flat cut-out.
    const engine::MeshRenderer* figure = nullptr;
    scene.playerCrowd->GetCrowd()->PointIndexByUnit().ForEach(
        [&](const Crowds::UnitMap::Entry& e) { figure = e.unit->unitRenderer; });
    ASSERT_NE(figure, nullptr);
    float solidReach = 1e9f;
    for (const engine::Mesh* m = figure->mesh; m->Lod(); m = m->Lod())
        if (m->Lod()->FacesCamera()) solidReach = m->LodDistance();
    // A crowd on the road a third of the way down the screen.
    glm::vec3 ahead = scene.playerCrowd->GetTransform().Position();
    while (framing.At(ahead).y > Framing::Screen.y / 3) ahead.z += 0.5f;
    EXPECT_GT(solidReach, glm::distance(ahead, eye) + 10) << "crowds ahead turn flat where the player looks";

    // The player's own crowd, at its largest, is drawn as the figures themselves, never their pictures.
    float pictured = 0;
    for (const engine::Mesh* m = figure->mesh; m && pictured <= 0; m = m->Lod()) pictured = m->ImpostorDistance();
    ASSERT_GT(pictured, 0) << "far figures are drawn as pictures";
    auto* crowd = scene.playerCrowd->GetCrowd();
    crowd->AddUnits(200 - crowd->UnitCount());
    run.Until([] { return false; }, 1);
    int units = 0;
    crowd->PointIndexByUnit().ForEach([&](const Crowds::UnitMap::Entry& e) {
        ++units;
        EXPECT_LT(glm::distance(e.unit->unitRenderer->GetTransform().Position(), eye) + 1, pictured);
    });
    EXPECT_EQ(units, 200);
}

} // namespace
