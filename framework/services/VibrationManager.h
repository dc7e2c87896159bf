#pragma once
#include <map>
#include <vector>

#include "engine/core/Event.h"
#include "framework/core/InvokeOnAppLaunch.h"
#include "framework/services/ContinuousVibration.h"

namespace Corvel::Scripts::Systems::VibrationSystem {

class VibrationManagerBehaviour;

/// The haptics service: a persisted on/off switch, single pulses, and continuous vibrations that
/// pulse at a fixed rate for as long as their callers keep renewing them.
class VibrationManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() {
        return {"VibrationManager", &Initialize, {{"PubSubManager"}}};
    }

    /// Period of the continuous loop, and the time each of its steps counts, in milliseconds.
    static constexpr int ContinuousVibrationsCheckRate = 100;

    static bool CanVibrate() { return canVibrate; }
    /// Stores the switch, raises OnVibrationStateChange, then saves it (no equality test).
    static void SetCanVibrate(bool value);

    /// One pulse, when vibration is on.
    static void Vibrate(HapticType hapticType);
    /// Starts the continuous vibration of this rate, or renews it (keeping its first type).
    /// Requests are kept while vibration is off; they age and pulse only while it is on.
    static void VibrateContinuous(HapticType hapticType, int rateInMilliseconds);
    /// One plain device vibration; it keeps the vibration permission declared in phone builds.
    static void AndroidManifestTrigger();

    /// The live continuous vibrations by rate (for tools and tests).
    static const std::map<int, ContinuousVibration>& ContinuousVibrations() { return continuousVibrations; }

    /// Raised whenever CanVibrate is set.
    static inline engine::Event<> OnVibrationStateChange;

private:
    static void Initialize();
    static void Reset();
    /// One step of the continuous loop.
    static void CheckContinuousVibrations();

    static inline bool canVibrate = true;
    using Vibrations = std::map<int, ContinuousVibration>;
    // Room for this many continuous vibrations at once without touching the heap: the map's
    // nodes of ended ones are kept for the next, and a few are made when the service starts.
    static constexpr std::size_t kRoom = 8;
    static inline Vibrations continuousVibrations;
    static inline std::vector<int> keysToRemove;
    static inline std::vector<Vibrations::node_type> spareNodes;
    static inline VibrationManagerBehaviour* behaviour = nullptr;
};

} // namespace Corvel::Scripts::Systems::VibrationSystem
