/*
 * Reads the standard clocks as fractional seconds. Steady time has an arbitrary starting point, so
 * just differences between readings mean anything.
 */
#include "engine/platform/Clock.h"

#include <chrono>

namespace engine {

double SystemClock::MonotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::WallSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace engine
