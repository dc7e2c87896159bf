#pragma once
#include <memory>
#include <string>

namespace kestrun_app {

struct LevelOutcome;

/// The one JSON line a level gets: its number, result, survivors, coins, length and the analytics
/// events sent since the last Clear. Create it once the program is booted; it listens from then on.
class LevelReport {
public:
    LevelReport();
    LevelReport(const LevelReport&) = delete;
    LevelReport& operator=(const LevelReport&) = delete;

    /// Forgets the events seen so far (a new level begins).
    void Clear();
    std::string Line(int level, const LevelOutcome& outcome) const;

private:
    struct Events;
    std::shared_ptr<Events> events_;
};

} // namespace kestrun_app
