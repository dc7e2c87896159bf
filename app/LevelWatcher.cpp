#include "app/LevelWatcher.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/platform/AnalyticsParameters.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/IAnalyticsEvent.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"
#include "game/flow/GameOverState.h"
#include "game/flow/GameplayState.h"
#include "game/flow/MenuState.h"

namespace kestrun_app {
using namespace Kestrun::Scripts::Systems;
namespace AnalyticsSystem = Corvel::Scripts::Systems::AnalyticsSystem;
using json = nlohmann::ordered_json;

namespace {
json Value(const engine::AnalyticsValue& v) {
    return std::visit([](const auto& x) { return json(x); }, v);
}
} // namespace

struct LevelWatcher::State {
    // Waiting: in the menu for the press that starts a level. Playing: counting its frames.
    // BackToMenu: over, until the menu is back. Settling: the frame after it came back.
    enum class Phase { Settling, Waiting, Playing, BackToMenu, Done } phase = Phase::Settling;
    json events = json::array();
    long long pressFrame = -1;
    long long frames = 0;
    bool started = false;
    int level = 0;
    std::string result;
    std::optional<std::string> line;
    engine::HandlerKey inputKey;
};

LevelWatcher::LevelWatcher() : state_(std::make_shared<State>()) {
    std::weak_ptr<State> weak = state_;
    AnalyticsSystem::AnalyticsManager::Subscribe<AnalyticsSystem::IAnalyticsEvent>(
        [weak](const AnalyticsSystem::IAnalyticsEvent& e) {
            auto st = weak.lock();
            if (!st) return;
            json parameters = json::object();
            for (const auto& [key, value] : e.GetEventParameters()) parameters[key] = Value(value);
            st->events.push_back(json{{"name", e.GetEventName()}, {"parameters", parameters}});
        });
    state_->inputKey = engine::Engine::Current().Input().OnTaken.Add([weak](long long frame, const engine::InputEvent& e) {
        if (auto st = weak.lock(); st && e.type == engine::InputEvent::Type::PointerDown) st->pressFrame = frame;
    });
}

LevelWatcher::~LevelWatcher() {
    if (engine::Engine* engine = engine::Engine::TryCurrent()) engine->Input().OnTaken.Remove(state_->inputKey);
}

bool LevelWatcher::Playing() const { return state_->phase == State::Phase::Playing; }

const std::string& LevelWatcher::LastResult() const { return state_->result; }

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
    const auto state = controller->CurrentState();
    const bool inMenu = dynamic_cast<Gameplay::MenuState*>(state.get()) != nullptr;
    auto settle = [&] {
        s.events = json::array();
        s.level = Gameplay::GameData::CurrentLevel->Value();
        s.phase = Phase::Waiting;
    };
    switch (s.phase) {
    case Phase::Settling: settle(); return;
    case Phase::BackToMenu:
        if (inMenu) s.phase = Phase::Settling;
        return;
    case Phase::Done: return;
    case Phase::Waiting:
        if (s.pressFrame != engine::Engine::Current().FrameCount()) return;
        s.phase = Phase::Playing;
        s.frames = 0;
        s.started = false;
        break;
    case Phase::Playing: break;
    }

    ++s.frames;
    std::string result;
    int survivors = 0, coins = 0;
    if (dynamic_cast<Gameplay::GameplayState*>(state.get())) s.started = true;
    if (auto* over = dynamic_cast<Gameplay::GameOverState*>(state.get())) {
        result = over->PlayerWon ? "win" : "lose";
        survivors = over->PlayerWon ? over->Reward.CoinCount / 10 : 0;
        coins = over->Reward.CoinCount;
    } else if (s.started && inMenu) {
        result = "leave";
    } else if (s.frames >= TimeoutFrames) {
        result = "timeout";
    } else {
        return;
    }
    json line;
    line["level"] = s.level;
    line["result"] = result;
    line["survivors"] = survivors;
    line["coins"] = coins;
    line["seconds"] = std::round(static_cast<double>(s.frames) * HeadlessGame::FrameTime * 100.0) / 100.0;
    line["frames"] = s.frames;
    line["events"] = s.events;
    s.line = line.dump();
    s.result = result;
    if (result == "leave")
        settle();
    else if (result == "timeout")
        s.phase = Phase::Done;
    else
        s.phase = Phase::BackToMenu;
}

} // namespace kestrun_app
