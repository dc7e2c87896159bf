/*
 * Makes the enabled overlay the live one and collects log lines in it until it is disabled,
 * dropping the oldest past the limit.
 */
#include "engine/debug/DebugConsoleOverlay.h"

#include "engine/core/Object.h"

namespace engine {
namespace {
Ref<DebugConsoleOverlay>& Live() {
    static Ref<DebugConsoleOverlay> live;
    return live;
}
} // namespace

DebugConsoleOverlay* DebugConsoleOverlay::Instance() { return Live().Get(); }

void DebugConsoleOverlay::OnEnabled() {
    Live() = this;
    listener_ = Log::AddListener([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
        if (lines_.size() > MaxLogLines) lines_.pop_front();
    });
}

void DebugConsoleOverlay::OnDisabled() {
    Log::RemoveListener(listener_);
    // An overlay enabled later may have taken the place and must stay live.
    if (Live().Get() == this) Live().Reset();
}

} // namespace engine
