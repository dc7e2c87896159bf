/*
 * Plays single pulses at once and keeps repeating ones in a map keyed by their rate. Initialize
 * loads the switch, prepares spare map nodes and starts a loop that ages the entries and removes
 * the dead ones. Removed nodes go back to the spare list, from which VibrateContinuous takes them
 * for new rates.
 */
#include "framework/services/VibrationManager.h"

#include "engine/core/Statics.h"
#include "engine/platform/Haptics.h"
#include "framework/core/CorvelCore.h"
#include "framework/core/CorvelSaveKeys.h"
#include "framework/core/SaveManager.h"
#include "framework/services/VibrationManagerBehaviour.h"

namespace Corvel::Scripts::Systems::VibrationSystem {

using SaveSystem::SaveManager;

void VibrationManager::Initialize() {
    engine::Statics::Register(&VibrationManager::Reset);
    canVibrate = SaveManager::Load<bool>(Core::CorvelSaveKeys::IsVibrationOn, true);
    // The device and the room for vibrations are made now, not at the first pulse of a level.
    engine::Haptics::Device();
    keysToRemove.reserve(kRoom);
    spareNodes.reserve(kRoom);
    for (int i = 0; spareNodes.size() < kRoom; ++i) {
        // Inserting and extracting is how a detached map node is made. The temporary keys run from
        // -1 downwards, apart from any positive rate.
        continuousVibrations.emplace(-1 - i, ContinuousVibration(HapticType::Selection, 0));
        spareNodes.push_back(continuousVibrations.extract(-1 - i));
    }
    behaviour = Core::CorvelCore::InitializeManagerBehaviour<VibrationManagerBehaviour>();
    // 100 ms becomes 0.1 s; the step count in Tick and this period come from the same constant and
    // must stay equal.
    behaviour->StartLoop(&VibrationManager::CheckContinuousVibrations,
                         static_cast<float>(ContinuousVibrationsCheckRate) / 1000.0f);
}

// Puts the static state back to its starting values. The spare nodes return only with the next
// Initialize; until then VibrateContinuous falls back to emplace.
void VibrationManager::Reset() {
    canVibrate = true;
    continuousVibrations.clear();
    keysToRemove.clear();
    spareNodes.clear();
    OnVibrationStateChange.Clear();
    behaviour = nullptr;
}

void VibrationManager::SetCanVibrate(bool value) {
    engine::Statics::Register(&VibrationManager::Reset);
    canVibrate = value;
    // Handlers run before the save but already see the new value through CanVibrate.
    OnVibrationStateChange.Invoke();
    SaveManager::Save<bool>(Core::CorvelSaveKeys::IsVibrationOn, value);
}

void VibrationManager::Vibrate(HapticType hapticType) {
    if (canVibrate) engine::Haptics::Device().Play(hapticType);
}

void VibrationManager::VibrateContinuous(HapticType hapticType, int rateInMilliseconds) {
    engine::Statics::Register(&VibrationManager::Reset);
    // The rate alone is the key, so a request with another haptic type but the same rate only
    // renews the existing entry.
    auto it = continuousVibrations.find(rateInMilliseconds);
    if (it != continuousVibrations.end()) {
        it->second.ResetLifeTime();
    } else if (!spareNodes.empty()) {
        Vibrations::node_type node = std::move(spareNodes.back());
        spareNodes.pop_back();
        // A node's key may be changed only while it is outside the map.
        node.key() = rateInMilliseconds;
        node.mapped() = ContinuousVibration(hapticType, rateInMilliseconds);
        continuousVibrations.insert(std::move(node));
    } else {
        continuousVibrations.emplace(rateInMilliseconds, ContinuousVibration(hapticType, rateInMilliseconds));
    }
}

void VibrationManager::AndroidManifestTrigger() { engine::Haptics::Device().Vibrate(); }

void VibrationManager::CheckContinuousVibrations() {
    if (canVibrate) {
        for (auto& [rate, vibration] : continuousVibrations) {
            vibration.Tick(ContinuousVibrationsCheckRate);
            // Only noted here, because extracting the current entry would invalidate the iterator
            // of this walk.
            if (vibration.IsDead()) keysToRemove.push_back(rate);
        }
    }
    for (int rate : keysToRemove) {
        Vibrations::node_type node = continuousVibrations.extract(rate);
        // Beyond kRoom spares, the node is freed at the end of the iteration.
        if (node && spareNodes.size() < kRoom) spareNodes.push_back(std::move(node));
    }
    keysToRemove.clear();
}

} // namespace Corvel::Scripts::Systems::VibrationSystem
