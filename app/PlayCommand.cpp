#include "app/PlayCommand.h"

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/Bot.h"
#include "app/CommandLine.h"
#include "app/CommandOutput.h"
#include "app/HeadlessGame.h"
#include "app/LevelRun.h"
#include "content/GameScene.h"
#include "engine/platform/AnalyticsParameters.h"
#include "engine/save/SaveStore.h"
#include "framework/services/AnalyticsManager.h"
#include "framework/services/IAnalyticsEvent.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"

namespace kestrun_app {
using namespace Kestrun::Scripts::Systems;
namespace AnalyticsSystem = Corvel::Scripts::Systems::AnalyticsSystem;
using json = nlohmann::ordered_json;

namespace {
json Value(const engine::AnalyticsValue& v) {
    return std::visit([](const auto& x) { return json(x); }, v);
}

bool Validate(CommandLine& cl, Bot::Mode& mode) {
    if (cl.Has("--bot") && !Bot::ParseMode(cl.Get("--bot"), mode))
        cl.errors.push_back("--bot must be best, left, right or idle");
    if (!cl.Has("--headless")) cl.errors.push_back("play needs --headless (the window is `kestrun` alone)");
    return cl.errors.empty();
}
} // namespace

int RunPlayCommand(CommandLine& cl, std::ostream& out, std::ostream& err) {
    Bot::Mode mode = Bot::Mode::Best;
    const std::optional<int> level = cl.Int("--level");
    const std::optional<int> levels = cl.Int("--levels");
    if (levels && *levels < 1) cl.errors.push_back("--levels must be at least 1");
    if (!Validate(cl, mode)) {
        err << "kestrun: " << cl.errors.front() << " -- " << Usage("play") << "\n";
        return 2;
    }

    // An explicit level without a data folder plays on a scratch save and leaves the player's alone.
    std::string dataDir = cl.Get("--data-dir");
    if (dataDir.empty() && !level) dataDir = engine::SaveStore::DefaultDirectory();
    HeadlessGame game(dataDir, level ? &*level : nullptr);

    json events = json::array();
    AnalyticsSystem::AnalyticsManager::Subscribe<AnalyticsSystem::IAnalyticsEvent>(
        [&events](const AnalyticsSystem::IAnalyticsEvent& e) {
            json parameters = json::object();
            for (const auto& [key, value] : e.GetEventParameters()) parameters[key] = Value(value);
            events.push_back(json{{"name", e.GetEventName()}, {"parameters", parameters}});
        });

    const auto& scene = Kestrun::Content::GameScene::Current();
    Bot bot(mode);
    game.Frame(); // the scene starts: the menu is built
    for (int played = 0; played < levels.value_or(1); ++played) {
        Gameplay::GameController* controller = scene.gameController;
        if (!controller) {
            err << "kestrun: the game scene has no game controller\n";
            return 1;
        }
        events = json::array();
        const int levelNumber = Gameplay::GameData::CurrentLevel->Value();
        const LevelOutcome outcome = PlayLevel(game, bot, *controller);
        const std::string& result = outcome.result;
        json line;
        line["level"] = levelNumber;
        line["result"] = result;
        line["survivors"] = outcome.survivors;
        line["coins"] = outcome.coins;
        line["seconds"] = outcome.Seconds();
        line["frames"] = outcome.frames;
        line["events"] = events;
        out << line.dump() << "\n";
        // A reader that cannot get the lines must not see success; the store keeps the progress.
        if (!FlushOutput(out, err)) return 1;
        if (result == "timeout") break;
        // As a player would: continue (collecting the coins) or restart, then wait for the menu.
        if (result != "leave") ReturnToMenu(game, bot, *controller, result == "win");
    }
    return 0;
}

} // namespace kestrun_app
