/*
 * Drives a headless game frame by frame with a bot and reads the outcome from the game
 * controller's current state.
 */
#include "support/LevelRun.h"

#include <string>

#include "app/HeadlessGame.h"
#include "content/GameScene.h"
#include "game/flow/GameController.h"
#include "game/flow/GameOverState.h"

namespace testsupport {
namespace {
using Kestrun::Scripts::Systems::Gameplay::GameOverState;

const GameOverState* Result() {
    auto* controller = Kestrun::Content::GameScene::Current().gameController;
    // Null without a controller or in any other state, which callers take as not over.
    return controller ? dynamic_cast<const GameOverState*>(controller->CurrentState().get()) : nullptr;
}
} // namespace

LevelRun::LevelRun(int level, kestrun_app::Bot::Mode mode)
    : game_(std::make_unique<kestrun_app::HeadlessGame>(std::string(), &level)), bot_(mode) {
    game_->Frame();
    bot_.Tap();
}

LevelRun::~LevelRun() = default;

bool LevelRun::Step() {
    // Frame 7200 still returns true if the level goes on; the call after it returns false without
    // playing.
    if (frames_ >= MaxFrames || Over()) return false;
    bot_.Steer();
    game_->Frame();
    ++frames_;
    return !Over();
}

bool LevelRun::Over() const { return Result() != nullptr; }

bool LevelRun::Won() const {
    const GameOverState* result = Result();
    return result && result->PlayerWon;
}

} // namespace testsupport
