#include "game/presentation/SoundToggle.h"

#include "framework/features/audio/AudioManager.h"

namespace Kestrun::Scripts::UI {
using Corvel::Scripts::Systems::AudioSystem::AudioManager;

void SoundToggle::OnCreated() {
    // Not listening yet, so showing the stored switch does not store it again.
    if (toggle) toggle->OnToggle(!AudioManager::IsMuted());
}

void SoundToggle::OnEnabled() {
    if (toggle) toggle->OnToggled.Add(this, &SoundToggle::HandleToggle);
}

void SoundToggle::OnDisabled() {
    if (toggle) toggle->OnToggled.Remove(this, &SoundToggle::HandleToggle);
}

void SoundToggle::HandleToggle(bool value) { value ? AudioManager::UnMute() : AudioManager::Mute(); }

} // namespace Kestrun::Scripts::UI
