#include "game/presentation/VibrationToggle.h"

#include "framework/services/VibrationManager.h"

namespace Kestrun::Scripts::UI {
using Corvel::Scripts::Systems::VibrationSystem::VibrationManager;

void VibrationToggle::OnCreated() {
    // Not listening yet, so showing the stored switch neither stores it again nor pulses.
    if (toggle) toggle->OnToggle(VibrationManager::CanVibrate());
}

void VibrationToggle::OnEnabled() {
    if (toggle) toggle->OnToggled.Add(this, &VibrationToggle::HandleToggle);
}

void VibrationToggle::OnDisabled() {
    if (toggle) toggle->OnToggled.Remove(this, &VibrationToggle::HandleToggle);
}

void VibrationToggle::HandleToggle(bool value) {
    VibrationManager::SetCanVibrate(value);
    if (value) VibrationManager::Vibrate(engine::HapticType::LightImpact);
}

} // namespace Kestrun::Scripts::UI
