/*
 * Turns edits of files under the assets folder into swapped settings. Tick limits how often Poll
 * runs; Poll maps each changed file to its resource path, has Resources read it again, then
 * refuses the edit, swaps it in or queues it in pending_ for ApplyPending. `root_` must name the
 * same folder as Resources::Root(), since the path relative to it is the one looked up in the
 * cache.
 */
#include "engine/resources/LiveSettings.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/resources/PollingFileWatcher.h"

namespace engine {
namespace fs = std::filesystem;

std::string LiveSettings::Outcome::Notice() const {
    switch (state) {
    case State::Applied: return "Settings \"" + path + "\" applied";
    case State::Pending: return "Settings \"" + path + "\" read; they apply from the next level";
    case State::Refused:
        // Only the first problem goes into the notice; Poll logs them all.
        return "Settings \"" + path +
               "\" not applied, the old values stay: " + (problems.empty() ? file : problems.front());
    }
    return {};
}

LiveSettings::LiveSettings(std::string root, std::unique_ptr<FileWatcher> watcher)
    : root_(std::move(root)), watcher_(std::move(watcher)) {}

// `root` is copied twice, not moved, because the order in which the two arguments are evaluated is
// not fixed.
LiveSettings::LiveSettings(std::string root)
    : LiveSettings(root, std::make_unique<PollingFileWatcher>(root, ".json")) {}

std::vector<LiveSettings::Outcome> LiveSettings::Tick(double now) {
    // After a look at 10.0, a call at 10.2 returns nothing and one at 10.25 looks again. The huge
    // negative start value lets the first call through.
    if (now - lastPoll_ < PollInterval) return {};
    lastPoll_ = now;
    return Poll();
}

std::vector<LiveSettings::Outcome> LiveSettings::Poll() {
    std::vector<Outcome> outcomes;
    for (const std::string& changed : watcher_->Changes()) {
        fs::path relative = fs::path(changed).lexically_relative(root_);
        if (relative.empty() || *relative.begin() == "..") continue;
        relative.replace_extension();
        const std::string path = relative.generic_string();
        Resources::Reload reload = Resources::ReadAgain(path);
        // An asset nothing has loaded yet is read when it is first needed, edited or not.
        if (reload.swaps.empty() && !reload.Refused()) continue;
        Outcome outcome;
        outcome.path = path;
        outcome.file = reload.file;
        outcome.problems = reload.problems;
        if (reload.Refused()) {
            // An earlier clean edit of this asset stays queued in pending_.
            outcome.state = Outcome::State::Refused;
            for (const std::string& problem : reload.problems) Log::Error(problem + "; the edit is not applied");
        } else if (reload.atOnce) {
            outcome.state = Outcome::State::Applied;
            reload.Swap();
            Log::Info(outcome.Notice());
        } else {
            outcome.state = Outcome::State::Pending;
            // A later edit of the same asset replaces the one still waiting.
            std::erase_if(pending_, [&](const Resources::Reload& r) { return r.path == path; });
            pending_.push_back(std::move(reload));
            // `reload` has been moved from by now, so the notice is built from `outcome`.
            Log::Info(outcome.Notice());
        }
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

int LiveSettings::ApplyPending() {
    const int count = static_cast<int>(pending_.size());
    for (const auto& reload : pending_) {
        reload.Swap();
        Log::Info("Settings \"" + reload.path + "\" applied");
    }
    pending_.clear();
    return count;
}

} // namespace engine
