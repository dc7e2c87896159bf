#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Corvel::Scripts::Systems::VibrationSystem {

/// Carries the vibration service's continuous loop: a routine on clock time, so it keeps the
/// same pace at any frame rate and time scale, and always runs on the main thread.
class VibrationManagerBehaviour : public engine::Component {
public:
    /// Runs `step` now, then again each time `periodSeconds` of clock time have passed.
    void StartLoop(void (*step)(), float periodSeconds);

private:
    engine::Routine Loop(void (*step)(), float periodSeconds);
};

} // namespace Corvel::Scripts::Systems::VibrationSystem
