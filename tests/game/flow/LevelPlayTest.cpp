/*
 * Plays level one from the menu to the game-over state and checks the win, the reward and the step
 * to level two. The test requests GameplayState itself, then advances one frame at a time while
 * overriding the crowd's sideways position. Log capture starts before the scene is entered, so
 * messages from entering it count as well.
 */
#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "engine/core/Log.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"
#include "game/flow/GameOverState.h"
#include "game/flow/GameplayState.h"
#include "game/flow/MenuState.h"
#include "game/level/LevelGenerator.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace Kestrun::Scripts::Systems;

class LevelPlay : public testsupport::EngineFixture {};

TEST_F(LevelPlay, LevelOneIsWonThroughThePlusFifteenGate) {
    engine::LogCapture log;
    EnterGame();
    Frames(2);
    const auto& scene = Kestrun::Content::GameScene::Current();
    ASSERT_NE(scene.gameController, nullptr);
    EXPECT_NE(dynamic_cast<Gameplay::MenuState*>(scene.gameController->CurrentState().get()), nullptr);
    auto* crowd = scene.playerCrowd->GetCrowd();
    EXPECT_EQ(crowd->UnitCount(), 1);
    // Steer onto the left gate (+15) by placing the crowd's band: move it left before starting.
    scene.gameController->SetState<Gameplay::GameplayState>();
    // The limit of 2400 frames makes a run that never ends fail at the assertion below instead of
    // hanging.
    for (int i = 0; i < 60 * 40; ++i) {
        // A crude steer: hold the crowd at x = -3.9 through the physics band.
        auto& t = scene.playerCrowd->GetTransform();
        glm::vec3 p = t.Position();
        if (p.z < 30) {
            // Only x is overwritten and z keeps the game's own advance. From z = 30 on, the crowd
            // is left alone. Since p is a copy, the change takes effect through SetPosition.
            p.x = -3.9f;
            t.SetPosition(p);
        }
        Frames(1);
        if (dynamic_cast<Gameplay::GameOverState*>(scene.gameController->CurrentState().get())) break;
    }
    auto* over = dynamic_cast<Gameplay::GameOverState*>(scene.gameController->CurrentState().get());
    ASSERT_NE(over, nullptr) << "z=" << scene.playerCrowd->GetTransform().Position().z
                             << " units=" << crowd->UnitCount();
    EXPECT_TRUE(over->PlayerWon);
    EXPECT_EQ(over->Reward.CoinCount, 60);
    EXPECT_EQ(Gameplay::GameData::CurrentLevel->Value(), 2);
    // Every captured message becomes a failure, so the whole run has to be silent.
    for (auto& m : log.Messages()) ADD_FAILURE() << m;
}
} // namespace
