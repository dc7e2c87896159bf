#include <gtest/gtest.h>

#include <cstddef>

#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/core/Engine.h"
#include "game/flow/GameController.h"
#include "game/flow/GameOverState.h"

namespace {
using namespace Kestrun::Scripts::Systems;

// Building objects mid-play is what made a running level allocate: the road's tiles, the enemy
// crowds' effects, the shattered giant and shield are all built when the level is drawn. From
// the first second of play to the win screen the scene only loses objects (tiles passed by,
// spent effects); a count that grows means something is being built during play again.
TEST(LevelUnderWay, BuildsNothingFromTheFirstSecondToTheWin) {
    const int level = 2;
    kestrun_app::HeadlessGame game({}, &level);
    kestrun_app::Bot bot(kestrun_app::Bot::Mode::Best);
    game.Frame();
    bot.Tap();
    auto* controller = Kestrun::Content::GameScene::Current().gameController;
    const auto over = [&] {
        return dynamic_cast<Gameplay::GameOverState*>(controller->CurrentState().get()) != nullptr;
    };
    for (int i = 0; i < 60; ++i) {
        bot.Steer();
        game.Frame();
    }
    std::size_t fewest = game.GetEngine().ObjectCount();
    bool finished = false;
    while (game.Frames() < 60 * 120) {
        bot.Steer();
        game.Frame();
        if (over()) {
            finished = true;
            break;
        }
        const std::size_t now = game.GetEngine().ObjectCount();
        ASSERT_LE(now, fewest) << "objects were built at frame " << game.Frames();
        fewest = now;
    }
    EXPECT_TRUE(finished) << "the best bot wins level 2";
}
} // namespace
