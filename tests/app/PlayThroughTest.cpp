#include <gtest/gtest.h>

#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/Clock.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/SaveManager.h"
#include "framework/features/OfflineManager.h"
#include "framework/services/CurrencyDisplay.h"
#include "framework/services/CurrencyManager.h"
#include "framework/services/CurrencySettings.h"
#include "framework/services/GameCurrencyManager.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"
#include "game/flow/GameOverState.h"
#include "game/flow/MenuState.h"
#include "game/presentation/Button.h"
#include "game/presentation/UIGameplayManager.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace Kestrun::Scripts::Systems;
namespace Currency = Corvel::Scripts::Systems::GameCurrencySystem;

float Balance() { return Currency::CurrencyManager::CurrencyByType().at(Currency::CurrencyType::Default)->Value(); }

std::string CounterText() {
    for (auto& o : engine::Engine::Current().Objects())
        if (auto* d = o->GetComponent<Currency::CurrencyDisplay>())
            if (auto* t = d->coinsText.Get()) return t->text;
    return {};
}

// Level 1 won with the bot and continued through the win screen: the coins fly into the counter,
// the go-to-background notice saves them, and the next start of the program shows them again.
TEST(PlayThrough, WonRewardReachesTheCounterAndSurvivesARestart) {
    testsupport::TempDir data;
    const int level = 1;
    {
        kestrun_app::HeadlessGame game(data.Str(), &level);
        kestrun_app::Bot bot(kestrun_app::Bot::Mode::Best);
        game.Frame();
        bot.Tap();
        const auto& scene = Kestrun::Content::GameScene::Current();
        Gameplay::GameOverState* over = nullptr;
        for (int i = 0; i < 60 * 60 && !over; ++i) {
            bot.Steer();
            game.Frame();
            over = dynamic_cast<Gameplay::GameOverState*>(scene.gameController->CurrentState().get());
        }
        ASSERT_NE(over, nullptr);
        ASSERT_TRUE(over->PlayerWon);
        ASSERT_EQ(over->Reward.CoinCount, 60);
        EXPECT_EQ(scene.ui->rewardText->text, "+60") << "no space after the plus";

        auto* button = scene.ui->continueButton.Get();
        for (int i = 0; i < 120 && !button->Owner().ActiveInHierarchy(); ++i) game.Frame();
        bot.TapOn(*button->Owner().GetComponent<engine::RectTransform>());
        for (int i = 0; i < 4 * 60; ++i) game.Frame(); // every coin has landed by 2.2 s
        EXPECT_EQ(Balance(), 60.0f) << "whole coins, no float dust";
        EXPECT_EQ(CounterText(), "60");
        EXPECT_NE(dynamic_cast<Gameplay::MenuState*>(scene.gameController->CurrentState().get()), nullptr);
        EXPECT_EQ(Gameplay::GameData::CurrentLevel->Value(), 2);
        game.GetEngine().SendApplicationPause(true);
    }
    {
        kestrun_app::HeadlessGame again(data.Str());
        again.Frame();
        EXPECT_EQ(Balance(), 60.0f);
        EXPECT_EQ(CounterText(), "60");
        EXPECT_EQ(Gameplay::GameData::CurrentLevel->Value(), 2);
    }
}
// Minutes of play simulated in milliseconds must not move the stored online moments into the
// future: on a real store they are the calendar's, while a scratch store stays fully simulated.
TEST(PlayThrough, HeadlessPlayOnARealStorePersistsRealMoments) {
    using Corvel::Scripts::Systems::SaveSystem::SaveManager;
    namespace Keys = Corvel::Scripts::Core;
    testsupport::TempDir data;
    const double before = engine::SystemClock().WallSeconds();
    {
        kestrun_app::HeadlessGame game(data.Str());
        for (int i = 0; i < 5 * 60 * 60; ++i) game.Frame(); // five minutes of play
        game.GetEngine().SendApplicationPause(true);
        const double stored = SaveManager::Load<double>(Keys::CorvelSaveKeys::LastTimeOnline, 0.0) -
                              Corvel::Scripts::Systems::OfflineSystem::OfflineManager::UnixEpochSeconds;
        EXPECT_GE(stored, before - 1.0);
        EXPECT_LE(stored, engine::SystemClock().WallSeconds() + 1.0);
    }
}
} // namespace
