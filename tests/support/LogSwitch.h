#pragma once
#include "engine/core/Log.h"

namespace testsupport {

/// Sets the logger switch for a scope (release builds start with it off, debug builds on).
class LogSwitch {
public:
    explicit LogSwitch(bool enabled) : previous_(engine::Log::IsEnabled()) { engine::Log::SetEnabled(enabled); }
    ~LogSwitch() { engine::Log::SetEnabled(previous_); }
    LogSwitch(const LogSwitch&) = delete;
    LogSwitch& operator=(const LogSwitch&) = delete;

private:
    bool previous_;
};

} // namespace testsupport
