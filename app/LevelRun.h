#pragma once
#include <string>

namespace Kestrun::Scripts::Systems::Gameplay {
class GameController;
}

namespace kestrun_app {

class Bot;
class HeadlessGame;

/// How one level played with a bot ended.
struct LevelOutcome {
    /// "win", "lose", "leave" or "timeout".
    std::string result = "timeout";
    int survivors = 0;
    int coins = 0;
    long long frames = 0;
    /// Game time, rounded to the hundredth as the play verb prints it.
    double Seconds() const;
};

/// Ten minutes of game time at 60 frames a second: a level still running then has timed out.
inline constexpr long long kLevelTimeoutFrames = 10LL * 60 * 60;

/// Whether the level being played is over, judged from the game's state after a frame: a game
/// over (won or lost) or a return to the menu once the level had started. Fills in `outcome`'s
/// result, survivors and coins; `started` remembers that the level got going.
bool LevelOver(const Kestrun::Scripts::Systems::Gameplay::GameController& controller, bool& started,
               LevelOutcome& outcome);

/// Until the menu takes a press on the drag surface (the transition has gone).
void WaitForMenu(HeadlessGame& game);
/// Plays the level the menu shows, as a player would: a press to start, then the bot steers.
/// Returns once the game is over (or the level was left, or timed out); the finger is lifted.
LevelOutcome PlayLevel(HeadlessGame& game, Bot& bot, Kestrun::Scripts::Systems::Gameplay::GameController& controller);
/// Presses the win or lose screen's button once it is shown, and runs until the menu is back.
void ReturnToMenu(HeadlessGame& game, Bot& bot, Kestrun::Scripts::Systems::Gameplay::GameController& controller,
                  bool won);

} // namespace kestrun_app
