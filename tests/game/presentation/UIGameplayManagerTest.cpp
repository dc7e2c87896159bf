/*
 * Plays the assembled game scene from the menu through a level to the win or lose screen and back,
 * mostly by taps sent through the event system. The fixture's helpers each take the game from one
 * known screen to the next, so StartLevel needs an open menu, and WinWith and Lose need a running
 * level. Tests then compare the state machine's change count, the screens, the recorded analytics,
 * the road and the balance. These carry over between the cases of a loop, which is why many checks
 * compare with a value taken just before the action. Delays are counted in frames of a sixtieth of
 * a second.
 */
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Bot.h"
#include "content/GameScene.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingAnalyticsSdk.h"
#include "engine/platform/RecordingHapticsDevice.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "framework/services/CurrencyAnimation.h"
#include "framework/services/CurrencyManager.h"
#include "framework/services/CurrencySettings.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/CrowdMovement.h"
#include "game/crowds/StateCrowdIdle.h"
#include "game/crowds/UserCrowdController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"
#include "game/flow/GameOverState.h"
#include "game/flow/GameplayState.h"
#include "game/flow/MenuState.h"
#include "game/level/EnemyTile.h"
#include "game/level/LevelGenerator.h"
#include "game/presentation/Button.h"
#include "game/presentation/DragInput.h"
#include "game/presentation/UIGameplayManager.h"
#include "screens/UIScreen.h"
#include "support/AnalyticsCalls.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace Kestrun::Scripts::Systems;
using Brindle::UI::Screen_System::UIScreen;
using engine::AnalyticsParameters;
using engine::AnalyticsValue;
using Kestrun::Scripts::UI::Elements::Button;
using Kestrun::Scripts::UI::Gameplay::UIGameplayManager;
namespace Currency = Corvel::Scripts::Systems::GameCurrencySystem;

// Not the bot's finger, so a finger the bot leaves down never swallows a tap.
constexpr int kFinger = 7;

/// The game scene over recording analytics and haptics, waiting in its open menu; taps go
/// through the event system as a player's would.
class UIGameplayManagerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Recording starts before the game is entered, so events sent while the scene starts up
        // are caught too.
        sdk = engine::RecordingAnalyticsSdk::InstallAll();
        engine::Haptics::Install<engine::RecordingHapticsDevice>();
        EnterGame();
        const auto& scene = Kestrun::Content::GameScene::Current();
        game = scene.gameController;
        player = scene.playerCrowd;
        generator = scene.levelGenerator;
        surface = scene.dragInput;
        ui = scene.ui;
        crowd = player->GetCrowd();
        // Searches the engine's objects for the coin animation; if several carried one, the last
        // would be taken.
        for (auto& o : engine->Objects())
            if (auto* a = o->GetComponent<Currency::CurrencyAnimation>()) coins = a;
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(coins, nullptr);
        // Gives the menu screen time to finish opening, which the assert on IsClosed below depends
        // on.
        Seconds(1);
        ASSERT_NE(Current<Gameplay::MenuState>(), nullptr);
        ASSERT_FALSE(ui->menuScreen->IsClosed());
    }
    void TearDown() override {
        // A test that stops time and then fails an assert returns before restoring it, so the
        // scale is reset here for whatever runs next.
        engine::Time::SetTimeScale(1);
        EngineFixture::TearDown();
        engine::Haptics::Install(nullptr);
    }

    // Gives null when the game is in a state of another type, so it serves both as a test and as
    // access. The pointer is borrowed from the game and should not be used after the state
    // changes.
    template <class S>
    S* Current() const {
        return dynamic_cast<S*>(game->CurrentState().get());
    }

    /// A point where the drag surface is the top-most target on every screen of the flow.
    static glm::vec2 SurfacePoint() {
        return {static_cast<float>(engine::Screen::Width()) * 0.5f,
                static_cast<float>(engine::Screen::Height()) * 0.4f};
    }
    /// A tap on the drag surface, delivered in the next frame.
    void TapSurface() {
        // Checks the target first, so that "nothing happened" in a test cannot simply mean that
        // another element took the tap.
        EXPECT_EQ(engine::EventSystem::Raycast(SurfacePoint()), &surface->Owner())
            << "the tap must land on the surface";
        Input().PointerDown(kFinger, SurfacePoint());
        Input().PointerUp(kFinger, SurfacePoint());
        Frames(1);
    }
    /// A tap in the middle of a button as drawn, delivered in the next frame.
    void TapOn(Button& button) {
        const auto* rect = button.Owner().GetComponent<engine::RectTransform>();
        const auto* canvas = button.Owner().GetComponentInParent<engine::Canvas>();
        // An assert in a helper leaves only the helper, not the test that called it; the failure
        // is recorded and the test runs on.
        ASSERT_TRUE(rect && canvas);
        // The rectangle is in canvas units and the event system works in screen pixels, so the
        // centre has to be converted.
        const glm::vec2 at = canvas->CanvasToScreen(rect->WorldRect().Center());
        ASSERT_EQ(engine::EventSystem::Raycast(at), &button.Owner())
            << button.Owner().Name() << " is not under the finger";
        Input().PointerDown(kFinger, at);
        Input().PointerUp(kFinger, at);
        Frames(1);
    }
    /// Frames run until `done` holds, counting the one run first; -1 when it never does.
    int FramesUntil(const std::function<bool()>& done, int limit = 300) {
        // The condition is looked at only after a frame has run, so the smallest answer is 1 even
        // if it held beforehand. The default limit of 300 frames is five seconds.
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (done()) return i;
        }
        return -1;
    }

    /// Starts the level from the menu and waits until the gameplay overlay stands open.
    void StartLevel() {
        TapSurface();
        ASSERT_NE(Current<Gameplay::GameplayState>(), nullptr);
        // The state changes with the tap, but the overlay needs time to open before its buttons
        // can be tapped.
        Seconds(1);
        ASSERT_FALSE(ui->gameplayScreen->IsClosed());
    }
    /// Stops the crowd and parks it off the road, out of reach of gates and enemies.
    void Park(float z) {
        // Switches off both the game's movement and the velocity mode, since either is a separate
        // switch. The second is the tests' own doing, so a test that needs the crowd to run again
        // turns it back on itself.
        game->ToggleCrowdMovement(false);
        player->Owner().GetComponent<Crowds::CrowdMovement>()->ToggleVelocityMode(false);
        player->GetTransform().SetPosition({50, 0, z});
        // One frame lets whatever follows the crowd's position, such as the progress bar, catch up
        // with the jump.
        Frames(1);
    }
    /// Wins the running level with `units` surviving and waits until the win screen stands open.
    void WinWith(int units) {
        Park(3.0f);
        // Adds the difference, so the argument is the number of survivors: with one unit present,
        // WinWith(6) adds five and WinWith(1) none.
        crowd->AddUnits(units - crowd->UnitCount());
        // Raises the finish event directly, because a parked crowd never gets there by running.
        player->OnReachedFinish.Invoke();
        // The win state follows the finish by 1.6 s; the extra 0.05 s is three frames of slack.
        Seconds(1.6 + 0.05);
        ASSERT_NE(Current<Gameplay::GameOverState>(), nullptr);
        Seconds(1);
        ASSERT_FALSE(ui->winScreen->IsClosed());
    }
    /// Loses the running level and waits until the lose screen stands open.
    void Lose() {
        crowd->RemoveAllUnits();
        // No frame runs in between: losing the last unit ends the level within the call, unlike a
        // win, which is delayed.
        ASSERT_NE(Current<Gameplay::GameOverState>(), nullptr);
        Seconds(1);
        ASSERT_FALSE(ui->loseScreen->IsClosed());
    }

    std::vector<AnalyticsParameters> Sent(const std::string& name) const { return testsupport::SentEvents(*sdk, name); }
    static AnalyticsValue Param(const AnalyticsParameters& p, const std::string& key) {
        return testsupport::Param(p, key);
    }
    static float Balance() {
        // Reads the stored currency value, which grows only when a reward is paid out, not when it
        // is announced.
        return Currency::CurrencyManager::CurrencyByType().at(Currency::CurrencyType::Default)->Value();
    }
    // Reduces a road to one string per tile, so two roads can be compared and a mismatch printed.
    // An enemy tile of type 2 with 8 units would become "2:8", other tiles just their type number.
    // Positions are not part of it, nor are details of other tiles.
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
    // Generates the road anew as the expected value, which relies on the same level number giving
    // the same road each time.
    static std::vector<std::string> Road(int level) {
        return Shape(LevelGeneration::LevelGenerator::GenerateRoad(level));
    }
    std::vector<std::string> BuiltRoad() const { return Shape(*generator->CurrentRoad()); }

    std::shared_ptr<engine::RecordingAnalyticsSdk> sdk;
    Gameplay::GameController* game = nullptr;
    Crowds::UserCrowdController* player = nullptr;
    LevelGeneration::LevelGenerator* generator = nullptr;
    Kestrun::Scripts::UI::Gameplay::DragInput* surface = nullptr;
    UIGameplayManager* ui = nullptr;
    Crowds::Crowd* crowd = nullptr;
    Currency::CurrencyAnimation* coins = nullptr;
};

constexpr float kFrame = 1.0f / 60.0f;

/// The frames a delayed call of `seconds` may take, counted from the frame that delivered the click.
void ExpectDelay(int frames, float seconds, const char* what) {
    const float elapsed = static_cast<float>(frames) * kFrame;
    // For 0.6 s this accepts 36 to 38 frames. A transition or menu that never came is passed as -1
    // or 0 and fails this lower bound.
    EXPECT_GE(elapsed, seconds - 1e-4f) << what;
    EXPECT_LE(elapsed, seconds + 2.5f * kFrame) << what;
}

TEST_F(UIGameplayManagerTest, TheFirstPressInTheMenuStartsTheLevelAndDisarmsTheSurface) {
    EXPECT_TRUE(Sent("level_start").empty()) << "waiting in the menu starts nothing";
    // Counting state changes also catches a detour through another state that ends in the expected
    // one, which looking at the current state would miss.
    const auto changes = game->ChangeCount();
    TapSurface();
    ASSERT_NE(Current<Gameplay::GameplayState>(), nullptr);
    EXPECT_EQ(game->ChangeCount(), changes + 1);
    EXPECT_FALSE(ui->menuScreen->IsOn());
    EXPECT_TRUE(ui->gameplayScreen->IsOn());
    EXPECT_TRUE(surface->OnPressDown.Empty()) << "the start clears the surface's press callback";
    ASSERT_EQ(Sent("level_start").size(), 1u);

    Seconds(0.5);
    TapSurface();
    Seconds(0.5);
    EXPECT_EQ(game->ChangeCount(), changes + 1) << "a second press starts nothing";
    EXPECT_EQ(Sent("level_start").size(), 1u);
    EXPECT_TRUE(Sent("level_finish").empty());
}

// The surface lies under every screen; only the menu arms it.
TEST_F(UIGameplayManagerTest, APressWhileTheMenuIsNotShownStartsNothing) {
    // Each case names a way to reach a moment, then says whether the level is still running there
    // and whether the menu comes by itself afterwards.
    struct Case {
        const char* name;
        std::function<void()> reach;
        bool stillPlaying;
        bool menuFollows;
    };
    const std::vector<Case> cases = {
        {"during the level", [] {}, true, false},
        {"on the win screen", [&] { WinWith(6); }, false, false},
        {"on the lose screen", [&] { Lose(); }, false, false},
        {"after continue, before the menu",
         [&] {
             WinWith(6);
             TapOn(*ui->continueButton);
             // The transition is due 0.7 s and the menu 1.1 s after the click, so the press falls
             // before both.
             Seconds(0.2);
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartLevel();
        c.reach();
        // Taken after the moment is reached, so the changes made on the way there do not count.
        const auto changes = game->ChangeCount();
        const std::size_t starts = Sent("level_start").size();
        TapSurface();
        Frames(5);
        EXPECT_EQ(game->ChangeCount(), changes);
        EXPECT_EQ(Current<Gameplay::GameplayState>() != nullptr, c.stillPlaying);
        EXPECT_EQ(Sent("level_start").size(), starts);
        if (c.menuFollows) {
            // Together with the time already spent this is about 1.5 s after the click, past the
            // 1.1 s at which the menu arrives.
            Seconds(1.2);
            EXPECT_NE(Current<Gameplay::MenuState>(), nullptr);
            EXPECT_EQ(game->ChangeCount(), changes + 1);
            EXPECT_EQ(Sent("level_start").size(), starts) << "the press is not kept for the menu";
        }
        // Back to an open menu for the next case.
        game->SetState<Gameplay::MenuState>();
        // Setting the state directly skips what the buttons would have done, so screens left open
        // by the case are closed by hand.
        for (UIScreen* s : {ui->gameplayScreen.Get(), ui->winScreen.Get(), ui->loseScreen.Get(), ui->transition.Get()})
            s->Toggle(false);
        Seconds(1);
        ASSERT_FALSE(ui->menuScreen->IsClosed());
    }
}

// Both ways back to the menu from a level that is not won: the transition covers the rebuild of
// the same level, in unscaled time.
TEST_F(UIGameplayManagerTest, RestartAndLostRestartReturnToTheSameLevelBehindTheTransition) {
    struct Case {
        const char* name;
        bool lose;
        float timeScale;
    } cases[] = {
        {"restart during the level", false, 1.0f},
        {"restart during the level, time stopped", false, 0.0f},
        {"restart after a loss", true, 1.0f},
        {"restart after a loss, time stopped", true, 0.0f},
    };
    int levels = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartLevel();
        ++levels;
        Seconds(1);
        EXPECT_GT(player->GetTransform().Position().z, 1.0f) << "the crowd ran";
        if (c.lose) Lose();
        UIScreen* shown = c.lose ? ui->loseScreen.Get() : ui->gameplayScreen.Get();
        Button& button = c.lose ? *ui->lostRestartButton : *ui->restartButton;
        const auto changes = game->ChangeCount();

        // Set before the tap, so the whole delay runs under this scale. With time stopped, a delay
        // counted in scaled time would never end.
        engine::Time::SetTimeScale(c.timeScale);
        TapOn(button);
        EXPECT_FALSE(shown->IsOn());
        EXPECT_TRUE(ui->transition->IsOn());
        // Only a running level has a crowd to halt; after a loss its state is not checked.
        if (!c.lose) {
            EXPECT_NE(dynamic_cast<Crowds::StateCrowdIdle*>(player->CurrentState().get()), nullptr) << "idle at once";
        }
        EXPECT_EQ(game->ChangeCount(), changes) << "still in the level's state";

        bool coveredUntilMenu = true;
        const int frames = FramesUntil([&] {
            // Returns before looking at the cover, because the transition is already closing in
            // the very frame that enters the menu.
            if (Current<Gameplay::MenuState>()) return true;
            coveredUntilMenu = coveredUntilMenu && ui->transition->IsOn();
            return false;
        });
        // The click was delivered in the frame TapOn ran, before counting began, hence the added
        // one.
        ExpectDelay(frames + 1, 0.6f, "menu after the click");
        EXPECT_TRUE(coveredUntilMenu) << "the transition stays open until the menu is entered";
        EXPECT_FALSE(ui->transition->IsOn()) << "and closes once it is";
        EXPECT_TRUE(ui->menuScreen->IsOn());
        // Restored before the remaining waits and before the next case, which needs a crowd that
        // can run.
        engine::Time::SetTimeScale(1);

        const auto finishes = Sent("level_finish");
        // A lost level was reported when it was lost, so its restart must not add a second report;
        // leaving a running level is reported as "leave".
        ASSERT_EQ(finishes.size(), static_cast<std::size_t>(levels)) << "one report per level";
        EXPECT_EQ(Param(finishes.back(), "result"), AnalyticsValue(std::string(c.lose ? "lose" : "leave")));
        EXPECT_EQ(Param(finishes.back(), "level_number"), AnalyticsValue(1));
        EXPECT_EQ(Gameplay::GameData::CurrentLevel->Value(), 1);
        EXPECT_EQ(BuiltRoad(), Road(1));
        // The rebuilt level starts again with a single unit at the origin, whatever the last run
        // gathered or lost.
        EXPECT_EQ(crowd->UnitCount(), 1);
        EXPECT_EQ(player->GetTransform().Position(), glm::vec3(0.0f));

        Seconds(1);
        EXPECT_TRUE(shown->IsClosed());
        EXPECT_TRUE(ui->transition->IsClosed());
        EXPECT_FALSE(ui->menuScreen->IsClosed());
        EXPECT_EQ(game->ChangeCount(), changes + 1);
    }
    // The menu armed the surface again every time.
    TapSurface();
    EXPECT_NE(Current<Gameplay::GameplayState>(), nullptr);
    // One start for each of the four cases and one for the tap just above.
    EXPECT_EQ(Sent("level_start").size(), 5u);
    EXPECT_EQ(Param(Sent("level_start").back(), "level_number"), AnalyticsValue(1));
}

// Level 1 played by the bot through the +15 gate: six units reach the chest.
TEST_F(UIGameplayManagerTest, ContinueFliesTheCoinsAtOnceThenTheTransitionThenTheMenu) {
    // Collects log messages from here on; each one found at the end counts as a failure.
    engine::LogCapture log;
    kestrun_app::Bot bot(kestrun_app::Bot::Mode::Best);
    bot.Tap();
    Gameplay::GameOverState* over = nullptr;
    // At most 3600 frames, one minute of play, so a bot that gets stuck fails the assert below
    // instead of hanging.
    for (int i = 0; i < 60 * 60 && !over; ++i) {
        bot.Steer();
        Frames(1);
        over = Current<Gameplay::GameOverState>();
    }
    bot.Release();
    ASSERT_NE(over, nullptr);
    ASSERT_TRUE(over->PlayerWon);
    // Six surviving units at ten coins each.
    ASSERT_EQ(over->Reward.CoinCount, 60);
    EXPECT_TRUE(ui->winScreen->IsOn());
    EXPECT_FALSE(ui->gameplayScreen->IsOn());
    EXPECT_TRUE(ui->rewardText->Owner().ActiveSelf());
    EXPECT_EQ(ui->rewardText->text, "+60");
    Seconds(1);
    // Read while the label is still shown; the click hides it, and the first coin's starting point
    // is compared with this.
    const glm::vec3 rewardAt = Currency::CurrencyAnimation::WorldPositionOf(ui->rewardText->Owner());
    // Winning alone pays nothing; the reward is still outstanding until continue is tapped.
    EXPECT_EQ(Balance(), 0.0f);
    ASSERT_EQ(coins->FlyingCount(), 0u);
    const auto changes = game->ChangeCount();

    TapOn(*ui->continueButton);
    EXPECT_FALSE(ui->winScreen->IsOn());
    EXPECT_FALSE(ui->rewardText->Owner().ActiveSelf());
    EXPECT_FALSE(ui->transition->IsOn());
    const Currency::CurrencySettings* coin =
        Currency::CurrencyManager::CurrencyByType().at(Currency::CurrencyType::Default).get();
    EXPECT_EQ(coins->CurrencyRemains(coin), 60.0f) << "the whole reward is announced with the click";

    // The first coin is released within the spawn step and starts on the reward label.
    int frames = 1;
    const engine::Transform& flights = coins->content->GetTransform();
    // The click's own frame counts as the first, so at most two more are allowed for a coin to
    // appear.
    while (coins->FlyingCount() == 0 && frames < 3) {
        Frames(1);
        ++frames;
    }
    ASSERT_GT(coins->FlyingCount(), 0u) << "no coin in flight " << frames << " frames after the click";
    ASSERT_FALSE(flights.Children().empty());
    const glm::vec3 first = Currency::CurrencyAnimation::WorldPositionOf(flights.Children().front()->Object());
    EXPECT_NEAR(first.x, rewardAt.x, 1.0f);
    EXPECT_NEAR(first.y, rewardAt.y, 1.0f);

    int transitionAt = -1, menuAt = -1;
    bool transitionBeforeMenu = false;
    // On entry `frames` is the number already run since the click. The increment comes at the end
    // of the body, so right after Frames(1) the current number is frames + 1.
    for (; frames < 120 && menuAt < 0; ++frames) {
        Frames(1);
        if (transitionAt < 0 && ui->transition->IsOn()) transitionAt = frames + 1;
        if (Current<Gameplay::MenuState>()) {
            menuAt = frames + 1;
            // Strictly less, so a transition that opens in the same frame as the menu does not
            // count as covering the rebuild.
            transitionBeforeMenu = transitionAt > 0 && transitionAt < menuAt;
        }
    }
    ExpectDelay(transitionAt, 0.7f, "transition after the click");
    ExpectDelay(menuAt, 1.1f, "menu after the click");
    EXPECT_TRUE(transitionBeforeMenu);
    EXPECT_FALSE(ui->transition->IsOn()) << "closed once the menu is entered";
    EXPECT_EQ(game->ChangeCount(), changes + 1);
    // Winning moved the level on, so the road differs from the one just played; a restart would
    // have rebuilt road 1.
    EXPECT_EQ(BuiltRoad(), Road(2)) << "the menu builds the next level";

    // Leaves time for the coins still in flight to land, since they may be on their way after the
    // menu has opened.
    Seconds(2);
    EXPECT_EQ(coins->FlyingCount(), 0u);
    EXPECT_EQ(Balance(), 60.0f);
    EXPECT_TRUE(ui->winScreen->IsClosed());
    EXPECT_TRUE(ui->transition->IsClosed());
    EXPECT_FALSE(ui->menuScreen->IsClosed());
    for (auto& m : log.Messages()) ADD_FAILURE() << m;
}

TEST_F(UIGameplayManagerTest, TheWinLabelIsAPlusAndTheDisplayTextOfTheReward) {
    struct Case {
        // Each unit is worth ten: 6 give 60, 150 give 1500 and 200 give 2000. From a thousand on,
        // the label shortens the number, with one decimal kept even when it is zero.
        int units;
        const char* label;
    } cases[] = {{1, "+10"}, {6, "+60"}, {150, "+1.5K"}, {200, "+2.0K"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        StartLevel();
        WinWith(c.units);
        EXPECT_EQ(ui->rewardText->text, c.label);
        EXPECT_TRUE(ui->rewardText->Owner().ActiveInHierarchy());
        const float before = Balance();
        TapOn(*ui->continueButton);
        Seconds(3);
        // The balance grows by the full amount, not by the shortened text. The difference is used
        // because earlier cases have already paid in.
        EXPECT_EQ(Balance() - before, static_cast<float>(c.units * 10)) << "a whole balance";
        ASSERT_NE(Current<Gameplay::MenuState>(), nullptr);
        Seconds(1);
    }
}

// Each action clears its button's actions when it fires; a second click in the same or a later
// frame, while the screen still closes, does nothing.
TEST_F(UIGameplayManagerTest, EachButtonActionFiresAtMostOnce) {
    struct Case {
        const char* name;
        // A pointer to member lets the table name the button; it is turned into the real one
        // through `ui` inside the loop.
        engine::Ref<Button> UIGameplayManager::*button;
    } cases[] = {
        {"restart", &UIGameplayManager::restartButton},
        {"continue", &UIGameplayManager::continueButton},
        {"lost restart", &UIGameplayManager::lostRestartButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartLevel();
        if (c.button == &UIGameplayManager::continueButton) WinWith(6);
        if (c.button == &UIGameplayManager::lostRestartButton) Lose();
        // Held as a reference to the button itself, so it can be clicked again after its screen
        // has begun to close.
        Button& button = *(ui->*c.button);
        const auto changes = game->ChangeCount();
        const float balance = Balance();
        const std::size_t finishes = Sent("level_finish").size();

        TapOn(button);
        EXPECT_TRUE(button.OnClicked.Empty());
        // Calls the click directly, since a tap might no longer reach a button on a closing
        // screen. With the actions cleared it has nothing left to run.
        button.OnClick();
        Frames(2);
        button.OnClick();
        Seconds(3);
        EXPECT_EQ(game->ChangeCount(), changes + 1) << "one return to the menu";
        EXPECT_NE(Current<Gameplay::MenuState>(), nullptr);
        // Of the three, only continue pays: six units, 60 coins, and once despite three clicks.
        EXPECT_EQ(Balance() - balance, c.button == &UIGameplayManager::continueButton ? 60.0f : 0.0f);
        // Restart ends a running level and so sends its report now; for the other two the report
        // went out when the level ended, before `finishes` was read.
        EXPECT_EQ(Sent("level_finish").size(), finishes + (c.button == &UIGameplayManager::restartButton ? 1u : 0u));
        EXPECT_TRUE(ui->transition->IsClosed());
        EXPECT_FALSE(ui->menuScreen->IsClosed());
    }
}

// The restart button stays live between reaching the finish and the win screen; the level it
// abandons is left, whenever in that window it is pressed.
TEST_F(UIGameplayManagerTest, ARestartAfterTheFinishLeavesTheLevel) {
    // All three moments lie before the 1.6 s at which the win would be entered, the last by only
    // 0.05 s.
    for (double pressedAfter : {0.3, 1.2, 1.55}) {
        SCOPED_TRACE(testing::Message() << "restart " << pressedAfter << " s after the finish");
        StartLevel();
        Park(3.0f);
        crowd->AddUnits(5);
        player->OnReachedFinish.Invoke();
        Seconds(pressedAfter);
        ASSERT_NE(Current<Gameplay::GameplayState>(), nullptr);
        const auto changes = game->ChangeCount();
        TapOn(*ui->restartButton);
        // Runs past the moment the win was due, even for the earliest press (0.3 + 2 = 2.3 s), so
        // a win still pending would show up as an extra state change.
        Seconds(2);
        EXPECT_NE(Current<Gameplay::MenuState>(), nullptr);
        EXPECT_EQ(game->ChangeCount(), changes + 1) << "straight back to the menu";
        EXPECT_EQ(Param(Sent("level_finish").back(), "result"), AnalyticsValue(std::string("leave")));
        // The finish was reached but the level was left, so the counter stays and the same road is
        // built again.
        EXPECT_EQ(Gameplay::GameData::CurrentLevel->Value(), 1);
        EXPECT_EQ(BuiltRoad(), Road(1));
        EXPECT_FALSE(ui->winScreen->IsOn());
        EXPECT_TRUE(ui->winScreen->IsClosed());
        EXPECT_FALSE(ui->menuScreen->IsClosed());
        // Undoes the switch made by Park, so the next round's crowd is under the game's control
        // again.
        player->Owner().GetComponent<Crowds::CrowdMovement>()->ToggleVelocityMode(true);
    }
}

// R is the restart button's key: it arrives with the frame's input and clicks only while the button
// is live.
TEST_F(UIGameplayManagerTest, TheRKeyRestartsARunningLevelOnly) {
    const auto menuChanges = game->ChangeCount();
    // A full press and release in the menu, followed by a second, longer than the 0.6 s a restart
    // would take to act.
    Input().KeyDown('r');
    Input().KeyUp('r');
    Seconds(1);
    EXPECT_EQ(game->ChangeCount(), menuChanges) << "nothing to restart in the menu";

    StartLevel();
    const auto changes = game->ChangeCount();
    Input().KeyDown('r');
    // Key events wait in the input queue, so the call itself changes nothing.
    EXPECT_EQ(game->ChangeCount(), changes) << "not before the next frame";
    Frames(1);
    Input().KeyUp('r');
    Seconds(2);
    EXPECT_NE(Current<Gameplay::MenuState>(), nullptr);
    EXPECT_EQ(game->ChangeCount(), changes + 1);
    EXPECT_EQ(Param(Sent("level_finish").back(), "result"), AnalyticsValue(std::string("leave")));
}

// The overlay takes a moment to close once the level is over; its restart button belongs to the
// level and must not send the game to the menu under the win or lose screen.
TEST_F(UIGameplayManagerTest, TheRestartButtonIsDisarmedOnceTheLevelIsOver) {
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "won" : "lost");
        StartLevel();
        if (won) {
            Park(3.0f);
            player->OnReachedFinish.Invoke();
            // Stops on the frame that enters the game-over state. WinWith would wait a further
            // second, and by then the overlay would be closed and its button out of reach.
            FramesUntil([&] { return Current<Gameplay::GameOverState>() != nullptr; });
        } else {
            crowd->RemoveAllUnits();
        }
        ASSERT_NE(Current<Gameplay::GameOverState>(), nullptr);
        ASSERT_FALSE(ui->gameplayScreen->IsClosed()) << "the overlay is still closing";
        const auto changes = game->ChangeCount();
        // TapOn asserts that the button is still the top-most target, so the tap really reaches it
        // and is ignored for lack of an action.
        TapOn(*ui->restartButton);
        // More than twice the restart's delay of 0.6 s, so a return to the menu that was merely
        // pending would have happened.
        Seconds(1.5);
        EXPECT_EQ(game->ChangeCount(), changes);
        EXPECT_NE(Current<Gameplay::GameOverState>(), nullptr);
        EXPECT_FALSE(ui->transition->IsOn());
        UIScreen* over = won ? ui->winScreen.Get() : ui->loseScreen.Get();
        EXPECT_FALSE(over->IsClosed());

        // The game-over screen still leads back to the menu, once.
        TapOn(won ? *ui->continueButton : *ui->lostRestartButton);
        // Covers the longer of the two ways back, continue with 1.1 s, and the time the screens
        // need to close and open.
        Seconds(2.5);
        EXPECT_NE(Current<Gameplay::MenuState>(), nullptr);
        EXPECT_EQ(game->ChangeCount(), changes + 1);
        EXPECT_TRUE(over->IsClosed());
        EXPECT_FALSE(ui->menuScreen->IsClosed());
        player->Owner().GetComponent<Crowds::CrowdMovement>()->ToggleVelocityMode(true);
    }
}

TEST_F(UIGameplayManagerTest, TheProgressBarFollowsTheLevelsProgress) {
    // The second run starts from a bar that the first left partly filled, which shows whether a
    // new level resets it.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first level" : "after a restart");
        TapSurface();
        // Fetched anew in each run, because every level has its own state and the old one is gone
        // after the restart.
        auto* gameplay = Current<Gameplay::GameplayState>();
        ASSERT_NE(gameplay, nullptr);
        EXPECT_LT(ui->progressFIll->fillAmount, 0.01f) << "a new level starts the bar from its start";
        Seconds(1);
        EXPECT_GT(gameplay->ProgressChecker()->Progress(), 0.0f);
        EXPECT_FLOAT_EQ(ui->progressFIll->fillAmount, gameplay->ProgressChecker()->Progress());
        const float start = gameplay->ProgressChecker()->Start();
        const float finish = gameplay->ProgressChecker()->Finish();
        // Ends by going from full back to empty, so a bar that could only grow would fail.
        for (float progress : {0.25f, 0.6f, 1.0f, 0.0f}) {
            // Places the crowd at a given share of the way: 0.25 is a quarter of the distance
            // beyond the start.
            Park(start + progress * (finish - start));
            EXPECT_NEAR(gameplay->ProgressChecker()->Progress(), progress, 1e-4f);
            EXPECT_FLOAT_EQ(ui->progressFIll->fillAmount, gameplay->ProgressChecker()->Progress()) << progress;
        }
        // Leaves the bar at 0.4, so a value carried over would be far above the 0.01 allowed at
        // the top of the next run.
        Park(start + 0.4f * (finish - start));
        player->Owner().GetComponent<Crowds::CrowdMovement>()->ToggleVelocityMode(
            true); // parking is ours, not the game's
        TapOn(*ui->restartButton);
        Seconds(1.5);
        ASSERT_NE(Current<Gameplay::MenuState>(), nullptr);
    }
}

} // namespace
