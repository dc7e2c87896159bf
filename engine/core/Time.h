#pragma once

namespace engine {

/// Frame time of the running engine. During a physics step DeltaTime is the fixed step.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    /// Scaled seconds since the engine started.
    static double Now();
    /// Unscaled seconds since the engine started.
    static double UnscaledNow();
    /// Clock seconds since the engine started (simulated in headless runs).
    static double Realtime();
    static long long FrameCount();
};

} // namespace engine
