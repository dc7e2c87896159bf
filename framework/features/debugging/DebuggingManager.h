#pragma once
#include "engine/core/Object.h"

namespace engine {
class DebugConsoleOverlay;
class FrameRateCounter;
} // namespace engine

namespace Corvel::Scripts::Systems::DebuggingSystem {

class DebuggingManagerBehaviour;

/// Creates the developer overlays at start-up, called by the bootstrap before the launch
/// initialisers (it has none of its own). Only while the logger is on.
class DebuggingManager {
public:
    static constexpr const char* DebugConsoleTemplate = "Debugging System/Debug Console";
    static constexpr const char* FrameRateCounterTemplate = "Debugging System/Frame Rate Counter";

    /// With the logger on: the console and frame-rate overlays from their templates, then the
    /// gesture component under the services' holder. With it off: nothing.
    static void InitializeDebuggers();

    static engine::DebugConsoleOverlay* DebugConsole() { return debugConsole.Get(); }
    static engine::FrameRateCounter* FrameRateCounter() { return frameRateCounter.Get(); }
    static DebuggingManagerBehaviour* Behaviour() { return behaviour.Get(); }

    /// Registers the two overlay templates (idempotent).
    static void RegisterTemplates();

private:
    static void Reset();
    static inline engine::Ref<engine::DebugConsoleOverlay> debugConsole;
    static inline engine::Ref<engine::FrameRateCounter> frameRateCounter;
    static inline engine::Ref<DebuggingManagerBehaviour> behaviour;
};

} // namespace Corvel::Scripts::Systems::DebuggingSystem
