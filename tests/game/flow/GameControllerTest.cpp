/*
 * Plays levels in the real game scene and checks how the game moves from menu to gameplay to game
 * over and back, and what it reports and saves on the way. Start enters a level, Park fixes the
 * crowd's progress, and a level then ends by losing the units, by the finish event or by Restart.
 * The level number and the count of started levels live in GameData, outlast a single run and also
 * appear in the analytics events, so the tests compare both. A loss is handed over at once, a win
 * only after a delay, and several tests act inside that delay.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/GameScene.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingAnalyticsSdk.h"
#include "engine/platform/RecordingHapticsDevice.h"
#include "framework/core/SaveManager.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/CrowdMovement.h"
#include "game/crowds/StateCrowdIdle.h"
#include "game/crowds/StateCrowdRunning.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"
#include "game/flow/GameOverState.h"
#include "game/flow/GameplayState.h"
#include "game/flow/MenuState.h"
#include "game/level/EnemyTile.h"
#include "game/level/LevelGenerator.h"
#include "support/AnalyticsCalls.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace Kestrun::Scripts::Systems;
using engine::AnalyticsParameters;
using engine::AnalyticsValue;

/// The game scene over recording analytics and haptics; the game waits in its menu.
class GameControllerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The recorders go in before the game is entered, so that nothing sent while the scene
        // starts is missed. The scene pointers are read only after two frames, once the scene
        // exists.
        sdk = engine::RecordingAnalyticsSdk::InstallAll();
        engine::Haptics::Install<engine::RecordingHapticsDevice>();
        EnterGame();
        Frames(2);
        const auto& scene = Kestrun::Content::GameScene::Current();
        game = scene.gameController;
        player = scene.playerCrowd;
        generator = scene.levelGenerator;
        crowd = player->GetCrowd();
    }
    void TearDown() override {
        // The scene is torn down first, while the haptics device is still installed; only then is
        // the device removed, so it does not carry over into the next test.
        EngineFixture::TearDown();
        engine::Haptics::Install(nullptr);
    }

    std::vector<AnalyticsParameters> Sent(const std::string& name) const { return testsupport::SentEvents(*sdk, name); }
    static AnalyticsValue Param(const AnalyticsParameters& p, const std::string& key) {
        return testsupport::Param(p, key);
    }

    template <class S>
    S* Current() const {
        // Null when the game is in any other state, so the tests use it both to fetch a state and
        // to prove that the game is not in it.
        return dynamic_cast<S*>(game->CurrentState().get());
    }
    Gameplay::GameplayState* Start() {
        game->SetState<Gameplay::GameplayState>();
        return Current<Gameplay::GameplayState>();
    }
    /// Stops the crowd where it is and parks it off the road, so nothing on the road touches it
    /// and the progress can be set through its forward position alone.
    void Park(float z) {
        // Movement is switched off before the crowd is placed; otherwise the frame below could
        // carry it on from z and change the progress being set.
        game->ToggleCrowdMovement(false);
        player->Owner().GetComponent<Crowds::CrowdMovement>()->ToggleVelocityMode(false);
        player->GetTransform().SetPosition({50, 0, z});
        Frames(1);
    }
    /// What a restart button does during a level.
    void Restart() {
        // The crowd is stopped before the state changes, so it does not run on while the menu is
        // up.
        game->ToggleCrowdMovement(false);
        game->SetState<Gameplay::MenuState>();
    }
    // Describes a road as text, so that two separately generated roads can be compared by content
    // instead of by tile address. Each tile gives its type number, and an enemy tile adds its unit
    // count: type 2 with 5 units becomes "2:5".
    static std::vector<std::string> Shape(const LevelGeneration::Road& road) {
        std::vector<std::string> out;
        for (const auto& tile : road.tiles) {
            std::string s = std::to_string(static_cast<int>(tile->type));
            if (auto* enemy = dynamic_cast<const LevelGeneration::EnemyTile*>(tile.get()))
                s += ":" + std::to_string(enemy->UnitCount());
            out.push_back(s);
        }
        return out;
    }
    std::vector<std::string> BuiltRoad() const { return Shape(*generator->CurrentRoad()); }

    std::shared_ptr<engine::RecordingAnalyticsSdk> sdk;
    Gameplay::GameController* game = nullptr;
    Crowds::UserCrowdController* player = nullptr;
    LevelGeneration::LevelGenerator* generator = nullptr;
    Crowds::Crowd* crowd = nullptr;
};

TEST_F(GameControllerTest, TheFirstLaunchWaitsInTheMenuThenPlaysLevelOne) {
    ASSERT_NE(Current<Gameplay::MenuState>(), nullptr);
    EXPECT_EQ(crowd->UnitCount(), 1);
    EXPECT_NE(dynamic_cast<Crowds::StateCrowdIdle*>(player->CurrentState().get()), nullptr);
    // The expected road is generated anew from the level number, which works because the same
    // number gives the same road.
    EXPECT_EQ(BuiltRoad(), Shape(LevelGeneration::LevelGenerator::GenerateRoad(1)));
    EXPECT_TRUE(Sent("level_start").empty());

    ASSERT_NE(Start(), nullptr);
    EXPECT_NE(dynamic_cast<Crowds::StateCrowdRunning*>(player->CurrentState().get()), nullptr);
    const auto starts = Sent("level_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], (AnalyticsParameters{{"level_number", 1}, {"level_count", 1}, {"level_random", false}}));
    // The default is 0, so reading 1 shows that the count was really written to the save.
    EXPECT_EQ(Corvel::Scripts::Systems::SaveSystem::SaveManager::Load<std::int32_t>("ttllvlsstrtd", 0), 1);
}

TEST_F(GameControllerTest, ALossReportsTheTruncatedProgressAndKeepsTheLevel) {
    struct Case {
        float progress;
        // The fraction is cut to a whole percent, not rounded: 0.999 is 99.9 percent and is
        // reported as 99.
        int reported;
    } cases[] = {{0.5f, 50}, {0.999f, 99}, {0.0f, 0}};
    int levels = 0;
    // The rounds share one game, so the started count grows 1, 2, 3 while the level number stays 1
    // after each loss.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        Gameplay::GameplayState* gameplay = Start();
        ASSERT_NE(gameplay, nullptr);
        ++levels;
        const float start = gameplay->ProgressChecker()->Start();
        const float finish = gameplay->ProgressChecker()->Finish();
        // Places the crowd the given fraction of the way from start to finish: 0.5 is halfway, 0
        // is the start itself.
        Park(start + c.progress * (finish - start));
        EXPECT_FLOAT_EQ(gameplay->ProgressChecker()->Progress(), c.progress);
        // No frame runs between this and the check, so the state must change inside the call that
        // removes the units.
        crowd->RemoveAllUnits();
        auto* over = Current<Gameplay::GameOverState>();
        ASSERT_NE(over, nullptr) << "the count of 0 ends the level at once";
        EXPECT_EQ(over->GameOverCause, Gameplay::GameOverCause::Lose);
        EXPECT_FALSE(over->PlayerWon);
        EXPECT_EQ(over->Reward.CoinCount, 0);
        EXPECT_EQ(gameplay->Cause(), Gameplay::GameOverCause::Lose);
        const auto finishes = Sent("level_finish");
        ASSERT_EQ(finishes.size(), static_cast<std::size_t>(levels));
        EXPECT_EQ(Param(finishes.back(), "result"), AnalyticsValue(std::string("lose")));
        EXPECT_EQ(Param(finishes.back(), "progress"), AnalyticsValue(c.reported));
        EXPECT_EQ(Param(finishes.back(), "level_number"), AnalyticsValue(1));
        EXPECT_EQ(Param(finishes.back(), "level_count"), AnalyticsValue(levels));
        EXPECT_EQ(Gameplay::GameData::CurrentLevel->Value(), 1);

        game->SetState<Gameplay::MenuState>(); // restart after the loss
        // The menu has to restore the single unit and the road of level 1, which the next round
        // starts from.
        EXPECT_EQ(crowd->UnitCount(), 1);
        EXPECT_EQ(BuiltRoad(), Shape(LevelGeneration::LevelGenerator::GenerateRoad(1)));
    }
}

TEST_F(GameControllerTest, AWinReportsFullProgressPaysTenPerUnitAndAdvancesTheLevel) {
    Gameplay::GameplayState* gameplay = Start();
    ASSERT_NE(gameplay, nullptr);
    Park(3.0f);
    // Together with the unit the crowd starts with this makes 37, and at ten coins each the reward
    // below is 370.
    crowd->AddUnits(36);
    player->OnReachedFinish.Invoke();
    EXPECT_EQ(gameplay->Cause(), Gameplay::GameOverCause::Win);
    EXPECT_NE(dynamic_cast<Crowds::StateCrowdIdle*>(player->CurrentState().get()), nullptr);
    // The two waits bracket the hand-over: at 1.5 s the level is still being played, at 1.65 s the
    // win screen must be up.
    Seconds(1.5);
    EXPECT_EQ(Current<Gameplay::GameplayState>(), gameplay) << "still playing until the hand-over";
    Seconds(0.15);
    auto* over = Current<Gameplay::GameOverState>();
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(over->PlayerWon);
    EXPECT_EQ(over->Reward.CoinCount, 370);
    const auto finishes = Sent("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(Param(finishes[0], "result"), AnalyticsValue(std::string("win")));
    EXPECT_EQ(Param(finishes[0], "progress"), AnalyticsValue(100));
    EXPECT_EQ(Param(finishes[0], "level_number"), AnalyticsValue(1)) << "reported before the level advances";
    EXPECT_EQ(Gameplay::GameData::CurrentLevel->Value(), 2);
    // Read with a default of 1, so the 2 can only come from a saved value.
    EXPECT_EQ(Corvel::Scripts::Systems::SaveSystem::SaveManager::Load<std::int32_t>("crntlvl", 1), 2);

    game->SetState<Gameplay::MenuState>(); // continue
    EXPECT_EQ(BuiltRoad(), Shape(LevelGeneration::LevelGenerator::GenerateRoad(2)));
    Start();
    EXPECT_EQ(Param(Sent("level_start").back(), "level_number"), AnalyticsValue(2));
}

TEST_F(GameControllerTest, CountersAtTheLimitWrapToTheSmallestValue) {
    // Levels are seeds, so the largest one is a level like any other; the next is the smallest.
    constexpr std::int32_t largest = 2147483647;
    // Both are set while the game is still in the menu: Start then raises the started count past
    // the limit, and the win does the same to the level.
    Gameplay::GameData::CurrentLevel->SetValue(largest);
    Gameplay::GameData::TotalLevelStarted->SetValue(largest);
    Start();
    // The smallest 32-bit value, -2147483648, written as -largest - 1 because 2147483648 itself
    // does not fit the type.
    EXPECT_EQ(Gameplay::GameData::TotalLevelStarted->Value(), -largest - 1);
    Park(3.0f);
    crowd->AddUnits(5);
    player->OnReachedFinish.Invoke();
    Seconds(1.7);
    ASSERT_NE(Current<Gameplay::GameOverState>(), nullptr);
    EXPECT_EQ(Gameplay::GameData::CurrentLevel->Value(), -largest - 1);
}

TEST_F(GameControllerTest, ARestartReportsALeaveAndRebuildsTheSameLevel) {
    Gameplay::GameplayState* gameplay = Start();
    ASSERT_NE(gameplay, nullptr);
    // The crowd is not parked here and runs on, so finding it at the origin later proves that the
    // menu put it back. The 1.5 s are reported as 1.
    Seconds(1.5);
    Restart();
    ASSERT_NE(Current<Gameplay::MenuState>(), nullptr);
    const auto finishes = Sent("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(Param(finishes[0], "result"), AnalyticsValue(std::string("leave")));
    EXPECT_EQ(Param(finishes[0], "time"), AnalyticsValue(1));
    EXPECT_EQ(Gameplay::GameData::CurrentLevel->Value(), 1);
    EXPECT_EQ(BuiltRoad(), Shape(LevelGeneration::LevelGenerator::GenerateRoad(1)));
    EXPECT_EQ(crowd->UnitCount(), 1);
    EXPECT_EQ(player->GetTransform().Position(), glm::vec3(0.0f)) << "back on the spawn point";

    // With the first run this makes three starts: the level number stays 1 because nothing was
    // won, while the count goes 1, 2, 3.
    Start();
    Restart();
    Start();
    const auto starts = Sent("level_start");
    ASSERT_EQ(starts.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Param(starts[static_cast<std::size_t>(i)], "level_number"), AnalyticsValue(1));
        EXPECT_EQ(Param(starts[static_cast<std::size_t>(i)], "level_count"), AnalyticsValue(i + 1));
    }
    EXPECT_EQ(Gameplay::GameData::TotalLevelStarted->Value(), 3);
}

TEST_F(GameControllerTest, TheReportedTimeIsTruncatedToWholeSeconds) {
    ASSERT_NE(Start(), nullptr);
    Park(3.0f);
    // Park has already played one frame, so one frame less is waited here to reach 12.9 s.
    // Rounding would report 13, cutting off gives 12.
    Seconds(12.9 - 1.0 / 60.0);
    EXPECT_NEAR(Current<Gameplay::GameplayState>()->TimePlayed(), 12.9f, 1.0f / 60.0f);
    Restart();
    EXPECT_EQ(Param(Sent("level_finish").back(), "time"), AnalyticsValue(12));
}

// The restart button stays usable in the 1.6 s between reaching the finish and the win screen.
TEST_F(GameControllerTest, ARestartInsideTheWinWindowIsNotTurnedIntoAWin) {
    for (bool startsAgain : {false, true}) {
        SCOPED_TRACE(startsAgain ? "and starts the level again" : "and waits in the menu");
        Gameplay::GameplayState* gameplay = Start();
        ASSERT_NE(gameplay, nullptr);
        Park(3.0f);
        player->OnReachedFinish.Invoke();
        Seconds(0.5);
        // Measured before Restart, because the menu moves the crowd back and the progress would be
        // lost. It is cut to a whole percent like the reported value.
        const int measured = static_cast<int>(gameplay->ProgressChecker()->Progress() * 100.0f);
        Restart();
        if (startsAgain) Start();
        // 2.5 s after the finish was reached, well past the hand-over, so a win still pending from
        // the abandoned run would have shown itself by now.
        Seconds(2);
        EXPECT_EQ(Current<Gameplay::GameOverState>(), nullptr);
        if (startsAgain)
            EXPECT_EQ(Current<Gameplay::GameplayState>(), gameplay);
        else
            EXPECT_NE(Current<Gameplay::MenuState>(), nullptr);
        EXPECT_EQ(Gameplay::GameData::CurrentLevel->Value(), 1);
        const auto finishes = Sent("level_finish");
        // Starting again sends no finish event, so the last one is still that of the abandoned run
        // in both rounds.
        EXPECT_EQ(Param(finishes.back(), "result"), AnalyticsValue(std::string("leave")))
            << "a level left before its win screen is played again, so it is not reported as won";
        EXPECT_EQ(Param(finishes.back(), "progress"), AnalyticsValue(measured));
        game->SetState<Gameplay::MenuState>();
    }
}

// The restart button leaves at once but changes the state only after its transition.
TEST_F(GameControllerTest, ALeftLevelIsNotHandedOverAsAWin) {
    Gameplay::GameplayState* gameplay = Start();
    ASSERT_NE(gameplay, nullptr);
    Park(3.0f);
    player->OnReachedFinish.Invoke();
    // Leaves 0.4 s before the hand-over is due; the further second waited after Leave takes the
    // time to 2.2 s, past that moment.
    Seconds(1.2);
    gameplay->Leave();
    Seconds(1.0);
    EXPECT_EQ(Current<Gameplay::GameplayState>(), gameplay) << "no hand-over after leaving";
    EXPECT_EQ(Gameplay::GameData::CurrentLevel->Value(), 1);
    game->SetState<Gameplay::MenuState>();
    EXPECT_EQ(Param(Sent("level_finish").back(), "result"), AnalyticsValue(std::string("leave")));

    // The mark left by Leave must not outlast the run: the next one reaches its win screen as
    // usual, 1.7 s being just past the delay.
    gameplay = Start();
    Park(3.0f);
    player->OnReachedFinish.Invoke();
    Seconds(1.7);
    ASSERT_NE(Current<Gameplay::GameOverState>(), nullptr) << "the next run of the level is not left";
    EXPECT_TRUE(Current<Gameplay::GameOverState>()->PlayerWon);
}

} // namespace
