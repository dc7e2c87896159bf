/*
 * Wraps a plain function pointer in an endless routine.
 */
#include "framework/services/VibrationManagerBehaviour.h"

namespace Corvel::Scripts::Systems::VibrationSystem {

void VibrationManagerBehaviour::StartLoop(void (*step)(), float periodSeconds) {
    StartRoutine(Loop(step, periodSeconds));
}

engine::Routine VibrationManagerBehaviour::Loop(void (*step)(), float periodSeconds) {
    for (;;) {
        // Called before the first wait, and each later wait starts only after the step has
        // returned.
        step();
        co_await engine::WaitRealSeconds{periodSeconds};
    }
}

} // namespace Corvel::Scripts::Systems::VibrationSystem
