#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// The engine's error log. Every reported misconfiguration goes through here as one plain message.
/// The on/off switch gates what is printed; a capture (for tests) records every message regardless.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);
    /// A failure the user must hear of even with the log off (lost progress, a store that cannot
    /// be written): an error, printed to stderr as "kestrun: ..." when the log is off (and no
    /// LogCapture is listening).
    static void Report(std::string_view message);

    /// The logger switch: on in debug builds and with --debug.
    static bool IsEnabled();
    static void SetEnabled(bool enabled);

    /// Hears every message written while the logger is on (the debug console's log view). A
    /// message logged by a listener itself is printed but not passed to listeners again.
    static HandlerKey AddListener(std::function<void(LogLevel, std::string_view)> listener);
    static void RemoveListener(const HandlerKey& key);
};

/// Records every log message while alive (innermost capture wins). For tests.
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return entries_; }
    /// Messages of the given level, in order.
    std::vector<std::string> Messages(LogLevel level = LogLevel::Error) const;
    /// How many messages of any level contain the text.
    int Count(std::string_view containing) const;
    void Clear() { entries_.clear(); }

private:
    friend class Log;
    std::vector<Entry> entries_;
    LogCapture* previous_;
};

} // namespace engine
