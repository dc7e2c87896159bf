#include "app/PlayCommand.h"

#include <memory>
#include <optional>

#include "app/Bot.h"
#include "app/CommandLine.h"
#include "app/CommandOutput.h"
#include "app/HeadlessGame.h"
#include "app/Journal.h"
#include "app/LevelReport.h"
#include "app/LevelRun.h"
#include "app/QuitSignals.h"
#include "content/GameScene.h"
#include "engine/save/SaveStore.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"

namespace kestrun_app {
using namespace Kestrun::Scripts::Systems;

namespace {
void Validate(CommandLine& cl, Bot::Mode& mode) {
    if (cl.Has("--bot") && !Bot::ParseMode(cl.Get("--bot"), mode))
        cl.errors.push_back("--bot must be best, left, right or idle");
    if (!cl.Has("--headless")) cl.errors.push_back("play needs --headless (the window is `kestrun` alone)");
}
} // namespace

int RunPlayCommand(CommandLine& cl, std::ostream& out, std::ostream& err) {
    Bot::Mode mode = Bot::Mode::Best;
    const std::optional<int> level = cl.Int("--level");
    const std::optional<int> levels = cl.Int("--levels");
    if (levels && *levels < 1) cl.errors.push_back("--levels must be at least 1");
    Validate(cl, mode);
    if (cl.ReportErrors(err)) return 2;

    // SIGINT, SIGTERM and SIGHUP stop the run after the frame they come in, saved and tidied.
    QuitSignals::Install();
    // An explicit level without a data folder plays on a scratch save and leaves the player's alone.
    std::string dataDir = cl.Get("--data-dir");
    if (dataDir.empty() && !level) dataDir = engine::SaveStore::DefaultDirectory();
    HeadlessGame game(dataDir, level ? &*level : nullptr);
    if (!game.Notice().empty()) err << "kestrun: " << game.Notice() << "\n";
    // Said on stderr as the store was opened; a command that cannot keep its progress does not play.
    if (engine::SaveStore::Default().GetStatus() == engine::SaveStore::Status::CannotRead) return 1;
    std::unique_ptr<JournalRecorder> recorder;
    if (cl.Has("--record")) recorder = std::make_unique<JournalRecorder>(game.GetEngine(), HeadlessGame::Seed);
    LevelReport report;

    const auto& scene = Kestrun::Content::GameScene::Current();
    Bot bot(mode);
    game.Frame(); // the scene starts: the menu is built
    for (int played = 0; played < levels.value_or(1); ++played) {
        Gameplay::GameController* controller = scene.gameController;
        if (!controller) {
            err << "kestrun: the game scene has no game controller\n";
            return 1;
        }
        report.Clear();
        const int levelNumber = Gameplay::GameData::CurrentLevel->Value();
        const LevelOutcome outcome = PlayLevel(game, bot, *controller);
        if (QuitSignals::Requested()) break; // the level was cut short: no line for it
        const std::string& result = outcome.result;
        out << report.Line(levelNumber, outcome) << "\n";
        // A reader that cannot get the lines must not see success; the store keeps the progress.
        if (!FlushOutput(out, err)) return 1;
        if (result == "timeout") break;
        // As a player would: continue (collecting the coins) or restart, then wait for the menu.
        if (result != "leave") ReturnToMenu(game, bot, *controller, result == "win");
    }
    game.End();
    if (recorder && !recorder->WriteTo(cl.Get("--record"))) {
        err << "kestrun: could not write the journal " << cl.Get("--record") << "\n";
        return 1;
    }
    if (QuitSignals::Requested()) return QuitSignals::ExitStatus();
    // A save that failed was reported when it failed; the status must not say all went well.
    return game.SavedEverything() ? 0 : 1;
}

} // namespace kestrun_app
