#include "game/flow/PendingReward.h"

#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/platform/Screen.h"
#include "engine/save/SaveStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/services/CurrencyManager.h"
#include "framework/services/CurrencySettings.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"
#include "game/flow/GameOverState.h"
#include "game/presentation/Button.h"
#include "game/presentation/DragInput.h"
#include "game/presentation/UIGameplayManager.h"
#include "support/HeadlessFixture.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using kestrun_app::Bot;
using kestrun_app::HeadlessGame;
namespace Gameplay = Kestrun::Scripts::Systems::Gameplay;
namespace Currencies = Corvel::Scripts::Systems::GameCurrencySystem;

float Balance() { return Currencies::CurrencyManager::Get(Currencies::CurrencyType::Default)->Value(); }

// Plays the saved level with the best bot until the win screen shows; returns the reward.
int PlayToTheWinScreen(HeadlessGame& game, Bot& bot) {
    const auto& scene = Kestrun::Content::GameScene::Current();
    game.Frame();
    const glm::vec2 centre(static_cast<float>(engine::Screen::Width()) * 0.5f,
                           static_cast<float>(engine::Screen::Height()) * 0.4f);
    for (int i = 0; i < 600 && engine::EventSystem::Raycast(centre) != &scene.dragInput->Owner(); ++i) game.Frame();
    bot.Tap();
    for (int i = 0; i < 36000; ++i) {
        bot.Steer();
        game.Frame();
        if (auto* over = dynamic_cast<Gameplay::GameOverState*>(scene.gameController->CurrentState().get()))
            return over->PlayerWon ? over->Reward.CoinCount : -1;
    }
    return -1;
}

void PressContinue(HeadlessGame& game, Bot& bot) {
    auto* button = Kestrun::Content::GameScene::Current().ui->continueButton.Get();
    for (int i = 0; i < 600 && !button->Owner().ActiveInHierarchy(); ++i) game.Frame();
    bot.TapOn(*button->Owner().GetComponent<engine::RectTransform>());
}

struct KillCase {
    const char* name;
    bool pressContinue;
    int framesAfter; // played after the win screen shows (and CONTINUE, if pressed)
};

// The child wins level 1, presses CONTINUE or not, plays some frames on, says so and is killed
// right there (the coins take about 2.2 s, 132 frames, to land).
// Whenever the kill comes after the win was shown, the next launch has the reward in the balance,
// once: a second launch does not pay it again.
TEST(PendingReward, AWonRewardSurvivesAKillAtAnyMomentAfterTheWinAndIsPaidOnce) {
    const KillCase cases[] = {
        {"on the win screen at once", false, 0}, {"on the win screen", false, 60},
        {"as CONTINUE is pressed", true, 0},     {"as the coins take off", true, 3},
        {"while coins fly", true, 60},           {"as the last coins land", true, 135},
        {"back on the menu", true, 400},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            HeadlessGame game(dir.Str());
            Bot bot(Bot::Mode::Best);
            const int coins = PlayToTheWinScreen(game, bot);
            bot.Release();
            if (c.pressContinue && coins > 0) PressContinue(game, bot);
            for (int i = 0; i < c.framesAfter; ++i) game.Frame();
            if (::write(fds[1], &coins, sizeof coins) != static_cast<ssize_t>(sizeof coins)) ::_exit(3);
            for (;;) ::pause();
        }
        ::close(fds[1]);
        int coins = 0;
        ASSERT_EQ(::read(fds[0], &coins, sizeof coins), static_cast<ssize_t>(sizeof coins));
        ::close(fds[0]);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_GT(coins, 0) << "the bot wins level 1";

        for (int launch = 0; launch < 2; ++launch) {
            HeadlessGame game(dir.Str());
            game.Frame();
            EXPECT_EQ(Balance(), static_cast<float>(coins)) << "launch " << launch;
            EXPECT_EQ(Gameplay::GameData::CurrentLevel->Value(), 2);
            EXPECT_EQ(Gameplay::PendingReward::Amount(), 0);
        }
    }
}

// Played through without a kill, the reward is paid by CONTINUE and not again at the next launch.
TEST(PendingReward, ContinueTakesTheRewardOutAsItPaysIt) {
    testsupport::TempDir dir;
    int coins = 0;
    {
        HeadlessGame game(dir.Str());
        Bot bot(Bot::Mode::Best);
        coins = PlayToTheWinScreen(game, bot);
        bot.Release();
        ASSERT_GT(coins, 0);
        EXPECT_EQ(Gameplay::PendingReward::Amount(), coins) << "stored with the level's advance";
        EXPECT_EQ(engine::SaveStore(dir.Str()).GetInt("crntlvl", 0), 2);
        PressContinue(game, bot);
        game.Frame();
        EXPECT_EQ(Gameplay::PendingReward::Amount(), 0);
        for (int i = 0; i < 300; ++i) game.Frame();
        EXPECT_EQ(Balance(), static_cast<float>(coins));
    }
    HeadlessGame again(dir.Str());
    again.Frame();
    EXPECT_EQ(Balance(), static_cast<float>(coins));
}

} // namespace
