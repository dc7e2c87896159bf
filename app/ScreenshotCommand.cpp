/*
 * Plays a headless game for a while and writes one rendered picture of where it stands. Options
 * are checked first, then the offscreen view is opened, then the game boots, so a bad option or
 * failed view ends the run before any play. The bot supplies the input between frames, and only
 * the state after the last frame is rendered.
 */
#include "app/ScreenshotCommand.h"

#include <cmath>
#include <optional>

#include "app/Bot.h"
#include "app/CommandLine.h"
#include "app/CommandOutput.h"
#include "app/HeadlessGame.h"
#include "app/OffscreenView.h"
#include "app/PictureFile.h"
#include "content/GameScene.h"
#include "engine/render/Image.h"
#include "game/flow/GameController.h"
#include "game/flow/GameData.h"
#include "game/flow/GameOverState.h"
#include "game/flow/GameplayState.h"

namespace kestrun_app {

int RunScreenshotCommand(CommandLine& cl, std::ostream& out, std::ostream& err) {
    Bot::Mode mode = Bot::Mode::Best;
    const std::optional<int> level = cl.Int("--level");
    const std::optional<double> seconds = cl.Number("--seconds");
    const std::optional<int> width = cl.Int("--width");
    const std::optional<int> height = cl.Int("--height");
    const std::string outFile = cl.Get("--out");
    if (cl.Has("--bot") && !Bot::ParseMode(cl.Get("--bot"), mode))
        cl.errors.push_back("--bot must be best, left, right or idle");
    if (outFile.empty()) cl.errors.push_back("screenshot needs --out FILE.png");
    CheckPictureSize(cl, width, height);
    if (seconds && (*seconds < 0 || *seconds > 600)) cl.errors.push_back("--seconds must be between 0 and 600");
    // Problems gathered above are reported together; exit code 2 means bad options, 1 a failure
    // while running.
    if (cl.ReportErrors(err)) return 2;
    const int w = width.value_or(540), h = height.value_or(960);

    auto view = OpenOffscreen(w, h, cl.Has("--gles"), err);
    if (!view) return 1;
    // Without --data-dir the run plays on a scratch store; with it, the saved level is shot unless
    // --level asks for another, so the player's progress is never set back.
    const std::string dataDir = cl.Get("--data-dir");
    const int askedLevel = level.value_or(1);
    HeadlessGame game(dataDir, level || dataDir.empty() ? &askedLevel : nullptr);
    // Read before play starts, so the closing message names the level the run began on.
    const int levelNumber = Kestrun::Scripts::Systems::Gameplay::GameData::CurrentLevel->Value();
    Bot bot(mode);
    // This frame runs ahead of the tap and is not counted in the seconds reported at the end.
    game.Frame();
    const std::string screen = cl.Get("--screen", "gameplay");
    if (screen != "menu") bot.Tap();
    long long frames = std::llround(seconds.value_or(3.0) / HeadlessGame::FrameTime);
    if (screen == "win" || screen == "lose") {
        // Play to the end of the level, then let the result screen open.
        auto* controller = Kestrun::Content::GameScene::Current().gameController;
        long long played = 0;
        // The cap ends the loop when the bot never finishes the level; the picture then shows the
        // level still running.
        while (played < 36000 &&
               !dynamic_cast<Kestrun::Scripts::Systems::Gameplay::GameOverState*>(controller->CurrentState().get())) {
            bot.Steer();
            game.Frame();
            ++played;
        }
        // Here --seconds counts from the end of play and defaults to 1, replacing the total
        // computed above: 900 frames played plus 60 more gives 900 + 60 = 960.
        frames = played + std::llround(seconds.value_or(1.0) / HeadlessGame::FrameTime);
        for (long long i = played; i < frames; ++i) game.Frame();
    } else {
        for (long long i = 0; i < frames; ++i) {
            if (screen != "menu") bot.Steer(); // a steering finger would start the level
            game.Frame();
        }
    }
    bot.Release();

    const engine::Image image = view->Render();
    if (!WritePicture(image, outFile, err)) return 1;
    out << "kestrun: wrote " << outFile << " (" << w << "x" << h << ", level " << levelNumber << ", "
        << static_cast<double>(frames) * HeadlessGame::FrameTime << " s)\n";
    return FlushOutput(out, err) ? 0 : 1;
}

} // namespace kestrun_app
