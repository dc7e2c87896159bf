#pragma once
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace engine {

/// The on-screen developer console: whether it is open, and the recent log lines it shows beside
/// the console's actions and variables. The drawing is DebugOverlaysUi's.
class DebugConsoleOverlay : public Component {
public:
    static constexpr std::size_t MaxLogLines = 300;
    struct LogLine {
        LogLevel level;
        std::string text;
    };

    /// The live overlay (the last one enabled), or null.
    static DebugConsoleOverlay* Instance();

    bool IsOpen() const { return open_; }
    void Open() { open_ = true; }
    void Close() { open_ = false; }
    const std::deque<LogLine>& LogLines() const { return lines_; }
    void ClearLog() { lines_.clear(); }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    bool open_ = false;
    std::deque<LogLine> lines_;
    HandlerKey listener_;
};

} // namespace engine
