#include "app/LevelWatcher.h"

#include <memory>

#include "app/LevelReport.h"
#include "app/LevelRun.h"
#include "content/GameScene.h"
#include "engine/core/Engine.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"
#include "game/flow/MenuState.h"

namespace kestrun_app {
using namespace Kestrun::Scripts::Systems;

// The phases follow what the play verb does between levels, so the lines match it frame for
// frame: Waiting in the menu for the press that starts a level; Playing, counting its frames;
// BackToMenu once it is over, until the menu is back; Settling, the frame after that, when play
// begins the next level's report.
struct LevelWatcher::State {
    enum class Phase { Settling, Waiting, Playing, BackToMenu, Done } phase = Phase::Settling;
    LevelReport report;
    std::shared_ptr<long long> pressFrame = std::make_shared<long long>(-1);
    engine::HandlerKey inputKey;
    LevelOutcome outcome;
    bool started = false;
    int level = 0;
    std::optional<std::string> line;
};

LevelWatcher::LevelWatcher() : state_(std::make_unique<State>()) {
    std::weak_ptr<long long> pressFrame = state_->pressFrame;
    state_->inputKey = engine::Engine::Current().Input().OnTaken.Add(
        [pressFrame](long long frame, const engine::InputEvent& e) {
            if (auto at = pressFrame.lock(); at && e.type == engine::InputEvent::Type::PointerDown) *at = frame;
        });
}

LevelWatcher::~LevelWatcher() {
    if (engine::Engine* engine = engine::Engine::TryCurrent()) engine->Input().OnTaken.Remove(state_->inputKey);
}

std::optional<std::string> LevelWatcher::TakeLine() {
    auto line = std::move(state_->line);
    state_->line.reset();
    return line;
}

void LevelWatcher::AfterFrame() {
    State& s = *state_;
    using Phase = State::Phase;
    const auto* controller = Kestrun::Content::GameScene::Current().gameController;
    if (!controller) return;
    auto settle = [&] {
        s.report.Clear();
        s.level = Gameplay::GameData::CurrentLevel->Value();
        s.phase = Phase::Waiting;
    };
    switch (s.phase) {
    case Phase::Settling: settle(); return;
    case Phase::BackToMenu:
        if (dynamic_cast<Gameplay::MenuState*>(controller->CurrentState().get())) s.phase = Phase::Settling;
        return;
    case Phase::Done: return;
    case Phase::Waiting:
        if (*s.pressFrame != engine::Engine::Current().FrameCount()) return;
        s.phase = Phase::Playing;
        s.outcome = LevelOutcome{};
        s.started = false;
        break;
    case Phase::Playing: break;
    }

    ++s.outcome.frames;
    if (!LevelOver(*controller, s.started, s.outcome) && s.outcome.frames < kLevelTimeoutFrames) return;
    s.line = s.report.Line(s.level, s.outcome);
    if (s.outcome.result == "leave")
        settle();
    else if (s.outcome.result == "timeout")
        s.phase = Phase::Done;
    else
        s.phase = Phase::BackToMenu;
}

} // namespace kestrun_app
