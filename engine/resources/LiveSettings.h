#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/FileWatcher.h"
#include "engine/resources/Resources.h"

namespace engine {

/// Settings assets edited while the game runs, read again and put in place: a clean edit of an
/// asset whose record shows at once (colours) is swapped in straight away, any other waits for
/// ApplyPending (the game calls it between levels); an edit that does not read cleanly is
/// refused with its file and field, and the old values stay.
class LiveSettings {
public:
    /// How often the folder is looked at, in seconds.
    static constexpr double PollInterval = 0.25;

    /// What became of one edited asset.
    struct Outcome {
        std::string path;
        std::string file;
        enum class State { Applied, Pending, Refused } state = State::Applied;
        std::vector<std::string> problems;
        /// One line for the screen: what was applied or why it was refused.
        std::string Notice() const;
    };

    /// `root` is the assets folder the watcher watches (Resources' root).
    LiveSettings(std::string root, std::unique_ptr<FileWatcher> watcher);
    /// Watches `root` by polling its JSON files.
    explicit LiveSettings(std::string root);

    /// Looks for edits when PollInterval has passed since the last look (`now` in seconds of any
    /// steady clock); each edit is reported in the log and returned.
    std::vector<Outcome> Tick(double now);
    /// Looks for edits at once.
    std::vector<Outcome> Poll();
    /// Puts the clean edits that wait for the next level in place; returns how many.
    int ApplyPending();
    bool HasPending() const { return !pending_.empty(); }

private:
    std::string root_;
    std::unique_ptr<FileWatcher> watcher_;
    double lastPoll_ = -1e300;
    std::vector<Resources::Reload> pending_;
};

} // namespace engine
