#pragma once
#include <memory>
#include <optional>
#include <string>

namespace kestrun_app {

/// Watches a running game the way a player sees it and gives each level the line `play` prints
/// for it (LevelReport), whoever gives the input. A level starts at the first frame after the menu
/// that takes a press; it ends as LevelOver judges, or after kLevelTimeoutFrames. The replay verb
/// uses it, so a replay prints the lines of the run it came from.
class LevelWatcher {
public:
    /// Create it once the game scene is loaded, before the first frame.
    LevelWatcher();
    ~LevelWatcher();
    LevelWatcher(const LevelWatcher&) = delete;
    LevelWatcher& operator=(const LevelWatcher&) = delete;

    /// Call after every frame.
    void AfterFrame();
    /// The line of the level that just ended, once.
    std::optional<std::string> TakeLine();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace kestrun_app
