#pragma once
#include <memory>

#include "app/Bot.h"

namespace kestrun_app {
class HeadlessGame;
}

namespace testsupport {

/// One level played through the real game as `kestrun play --headless` plays it: booted at the
/// level on a scratch folder, the menu's first frame, the bot's press that starts the level, then
/// a frame at a time with the bot steering, until the result screen is up.
class LevelRun {
public:
    /// Frames after which a level that has not ended is given up (two minutes of play).
    static constexpr long long MaxFrames = 60 * 120;

    LevelRun(int level, kestrun_app::Bot::Mode mode);
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    /// Steers and plays one frame; false once the result screen is up or MaxFrames were played
    /// (the frame that brings the screen up is played, and Over() then tells it).
    bool Step();
    /// Frames played since the press (1 after the first Step).
    long long Frames() const { return frames_; }
    /// Whether the level's result screen (won or lost) is up.
    bool Over() const;
    /// Whether the level ended in a win.
    bool Won() const;

    kestrun_app::HeadlessGame& Game() { return *game_; }

private:
    std::unique_ptr<kestrun_app::HeadlessGame> game_;
    kestrun_app::Bot bot_;
    long long frames_ = 0;
};

} // namespace testsupport
