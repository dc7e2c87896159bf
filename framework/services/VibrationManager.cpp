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
    behaviour = Core::CorvelCore::InitializeManagerBehaviour<VibrationManagerBehaviour>();
    behaviour->StartLoop(&VibrationManager::CheckContinuousVibrations,
                         static_cast<float>(ContinuousVibrationsCheckRate) / 1000.0f);
}

void VibrationManager::Reset() {
    canVibrate = true;
    continuousVibrations.clear();
    keysToRemove.clear();
    OnVibrationStateChange.Clear();
    behaviour = nullptr;
}

void VibrationManager::SetCanVibrate(bool value) {
    engine::Statics::Register(&VibrationManager::Reset);
    canVibrate = value;
    OnVibrationStateChange.Invoke();
    SaveManager::Save<bool>(Core::CorvelSaveKeys::IsVibrationOn, value);
}

void VibrationManager::Vibrate(HapticType hapticType) {
    if (canVibrate) engine::Haptics::Device().Play(hapticType);
}

void VibrationManager::VibrateContinuous(HapticType hapticType, int rateInMilliseconds) {
    engine::Statics::Register(&VibrationManager::Reset);
    auto it = continuousVibrations.find(rateInMilliseconds);
    if (it == continuousVibrations.end())
        continuousVibrations.emplace(rateInMilliseconds, ContinuousVibration(hapticType, rateInMilliseconds));
    else
        it->second.ResetLifeTime();
}

void VibrationManager::AndroidManifestTrigger() { engine::Haptics::Device().Vibrate(); }

void VibrationManager::CheckContinuousVibrations() {
    if (canVibrate) {
        for (auto& [rate, vibration] : continuousVibrations) {
            vibration.Tick(ContinuousVibrationsCheckRate);
            if (vibration.IsDead()) keysToRemove.insert(rate);
        }
    }
    for (int rate : keysToRemove) continuousVibrations.erase(rate);
    keysToRemove.clear();
}

} // namespace Corvel::Scripts::Systems::VibrationSystem
