// While a level's result is shown, nothing floats over it: the world's labels are hidden and no
// level label shows the next level's number; all comes back with the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/render/WorldText.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGraphic.h"
#include "game/flow/GameController.h"
#include "game/flow/GameOverState.h"
#include "game/flow/MenuState.h"
#include "game/presentation/Button.h"
#include "game/presentation/LevelDisplay.h"
#include "game/presentation/UIGameplayManager.h"
#include "support/HeadlessFixture.h"

namespace {
using namespace Kestrun::Scripts::Systems;
using Kestrun::Scripts::UI::Elements::LevelDisplay;

// Counts the world texts a player could read right now. A label adds 1 only when it is flagged
// visible, is active and enabled, and has some text, so one that has been emptied counts as
// hidden.
int ShownWorldLabels() {
    int shown = 0;
    for (engine::WorldText* t : engine::WorldText::All())
        shown += t->visible && t->IsActiveAndEnabled() && !t->text.empty() ? 1 : 0;
    return shown;
}

// Gives the texts themselves, not a count, so the test can tell which level number is on show.
// Objects inactive in the hierarchy are passed over, as are displays with no text element set.
std::vector<std::string> ShownLevelLabels() {
    std::vector<std::string> out;
    for (auto& o : engine::Engine::Current().Objects())
        if (auto* d = o->GetComponent<LevelDisplay>(); d && o->ActiveInHierarchy())
            if (engine::UIText* t = d->text.Get()) out.push_back(t->text);
    return out;
}

TEST(EndScreenTidy, NothingFloatsOverTheResultAndAllReturnsWithTheMenu) {
    testsupport::TempDir data;
    const int level = 1;
    kestrun_app::HeadlessGame game(data.Str(), &level);
    kestrun_app::Bot bot(kestrun_app::Bot::Mode::Best);
    game.Frame();
    bot.Tap();
    const auto& scene = Kestrun::Content::GameScene::Current();
    for (int i = 0; i < 8 * 60; ++i) {
        bot.Steer();
        game.Frame();
    }
    // Without this check the zeros expected later would also hold in a game that had no world
    // labels at all.
    ASSERT_GT(ShownWorldLabels(), 0) << "the crowd's count and the giant's hit points float in play";
    Gameplay::GameOverState* over = nullptr;
    // Steers until the controller's state casts to GameOverState; other states give null. The
    // limit of 3600 frames keeps a level that does not end from hanging the test.
    for (int i = 0; i < 60 * 60 && !over; ++i) {
        bot.Steer();
        game.Frame();
        over = dynamic_cast<Gameplay::GameOverState*>(scene.gameController->CurrentState().get());
    }
    ASSERT_NE(over, nullptr);
    // Only a win moves on to level 2, which the last check reads.
    ASSERT_TRUE(over->PlayerWon);

    // Through the overlay's closing and the result's opening.
    for (int i = 0; i < 90; ++i) {
        // Checked before the first further frame, so frame 0 is the very one on which the result
        // state was found.
        EXPECT_EQ(ShownWorldLabels(), 0) << "frame " << i;
        for (const std::string& label : ShownLevelLabels()) EXPECT_EQ(label, "Level 1") << "frame " << i;
        game.Frame();
    }

    auto* button = scene.ui->continueButton.Get();
    bot.TapOn(*button->Owner().GetComponent<engine::RectTransform>());
    for (int i = 0; i < 4 * 60; ++i) game.Frame();
    ASSERT_NE(dynamic_cast<Gameplay::MenuState*>(scene.gameController->CurrentState().get()), nullptr);
    EXPECT_GT(ShownWorldLabels(), 0) << "the crowd's count is back on the menu";
    const auto labels = ShownLevelLabels();
    // An empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(labels.empty());
    for (const std::string& label : labels) EXPECT_EQ(label, "Level 2");
}

} // namespace
