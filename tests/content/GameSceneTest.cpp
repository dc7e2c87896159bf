#include <gtest/gtest.h>

#include <functional>

#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/crowds/ColorSettings.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/CrowdSettings.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"
#include "game/flow/GameOverState.h"
#include "game/flow/GameplayState.h"
#include "game/flow/MenuState.h"
#include "game/presentation/Button.h"
#include "game/presentation/CrowdCircle.h"
#include "game/presentation/UIGameplayManager.h"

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

} // namespace
