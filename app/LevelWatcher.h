#pragma once
#include <memory>
#include <optional>
#include <string>

namespace kestrun_app {

/// Watches a running game the way a player sees it and makes the one JSON line a level gets:
/// its number, result, survivors, coins, length and the analytics events it sent. A level starts
/// at the first frame after the menu that takes a press; it ends when the game is over, when it is
/// left for the menu, or after ten minutes (a timeout). The play and replay verbs both use it, so
/// a replay prints the lines of the run it came from.
class LevelWatcher {
public:
    static constexpr long long TimeoutFrames = 10LL * 60 * 60; // ten minutes of game time at 60 fps

    /// Create it once the game scene is loaded, before the first frame.
    LevelWatcher();
    ~LevelWatcher();
    LevelWatcher(const LevelWatcher&) = delete;
    LevelWatcher& operator=(const LevelWatcher&) = delete;

    /// Call after every frame.
    void AfterFrame();
    /// Whether a level is being played (started and not over).
    bool Playing() const;
    /// The line of the level that just ended, once.
    std::optional<std::string> TakeLine();
    /// The result of the last level that ended: "win", "lose", "leave", "timeout" or empty.
    const std::string& LastResult() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace kestrun_app
