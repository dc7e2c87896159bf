/*
 * Reads and stores whether the device may vibrate; the value is stored first, so the pulse is
 * requested with vibration already allowed.
 */
#include "game/presentation/VibrationToggle.h"

#include "framework/services/VibrationManager.h"

namespace Kestrun::Scripts::UI {
using Corvel::Scripts::Systems::VibrationSystem::VibrationManager;

bool VibrationToggle::Stored() const { return VibrationManager::CanVibrate(); }

void VibrationToggle::Store(bool value) {
    VibrationManager::SetCanVibrate(value);
    if (value) VibrationManager::Vibrate(engine::HapticType::LightImpact);
}

} // namespace Kestrun::Scripts::UI
