/*
 * Passes each message to the current LogCapture, to stderr and to the listeners, in that order.
 * Info, Warning, Error and Report all go through Write, which stops after the capture when the log
 * is off. The switch, the capture pointer and the listener list are shared by the whole program.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
#ifdef NDEBUG
bool enabled = false;
#else
bool enabled = true;
#endif
LogCapture* capture = nullptr;
// Built at the first call, so code that runs during static initialisation can already add a
// listener or log.
Event<LogLevel, std::string_view>& Listeners() {
    static Event<LogLevel, std::string_view> listeners;
    return listeners;
}
bool dispatching = false;
} // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    if (capture) capture->entries_.push_back({level, std::string(message)});
    if (!enabled) return;
    const char* prefix = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", prefix, static_cast<int>(message.size()), message.data());
    if (dispatching || Listeners().Empty()) return;
    // Clears the flag on the way out even if a listener throws; otherwise listeners would hear
    // nothing more.
    struct Guard {
        Guard() { dispatching = true; }
        ~Guard() { dispatching = false; }
    } guard;
    Listeners().Invoke(level, message);
}

// This line prints only with the log off and Write only with it on, so a message never shows
// twice.
void Log::Report(std::string_view message) {
    // A capture (a test, a fuzz run) takes the message instead of the user's terminal.
    if (!enabled && !capture) std::fprintf(stderr, "kestrun: %.*s\n", static_cast<int>(message.size()), message.data());
    Write(LogLevel::Error, message);
}

HandlerKey Log::AddListener(std::function<void(LogLevel, std::string_view)> listener) {
    return Listeners().Add(std::move(listener));
}

void Log::RemoveListener(const HandlerKey& key) { Listeners().Remove(key); }

bool Log::IsEnabled() { return enabled; }
void Log::SetEnabled(bool value) { enabled = value; }

// Captures form a stack through previous_, so they must end in the reverse order of their
// creation.
LogCapture::LogCapture() : previous_(capture) { capture = this; }
LogCapture::~LogCapture() { capture = previous_; }

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.level == level) out.push_back(e.message);
    return out;
}

int LogCapture::Count(std::string_view containing) const {
    int n = 0;
    for (const auto& e : entries_)
        if (e.message.find(containing) != std::string::npos) ++n;
    return n;
}

} // namespace engine
