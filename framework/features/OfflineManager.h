#pragma once
#include "engine/core/Event.h"
#include "framework/core/InvokeOnAppLaunch.h"
#include "framework/features/OfflineSettings.h"

namespace Corvel::Scripts::Systems::OfflineSystem {

class OfflineManagerBehaviour;

/// Time spent away from the application: announces going to the background (OnGoToOffline, on
/// which the currencies save), stores the moments of leaving, and on every return measures the
/// absence and the share of the maximum offline period that has passed.
///
/// Moments are seconds since 0001-01-01 in UTC, as a double: the stored form. UTC rather than
/// local time, so a daylight-saving switch or a change of time zone does not add or remove hours.
class OfflineManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"OfflineManager", &Initialize, {}}; }

    /// Seconds between 0001-01-01 and 1970-01-01.
    static constexpr double UnixEpochSeconds = 62135596800.0;

    static bool IsOfflineThresholdPassed();
    /// Share of maxDeltaSeconds passed since the earnings period began, 0..1 (0 when the maximum
    /// is below 1 second: there is no period to fill).
    static float OfflineTimeRate();
    /// Length of the last absence in seconds (negative when the clock was set back).
    static float OfflineTime();
    static double LastTimeOnline();
    static double LastTimeOnlineEarnings();
    static const OfflineSettings& Settings();

    /// Starts a new earnings period at the next departure.
    static void ResetLastTimeOnline();

    /// The current moment in the stored form, from the engine's wall clock.
    static double Now();

    static engine::Event<>& OnGoToOffline();
    static engine::Event<>& OnOfflineThresholdPassed();
    static engine::Event<>& OnReturnToOnline();

    static OfflineManagerBehaviour* Behaviour();

private:
    static void Initialize();
    static void ProcessGoToOfflineAction();
    static void CheckOfflineThreshold();
};

} // namespace Corvel::Scripts::Systems::OfflineSystem
