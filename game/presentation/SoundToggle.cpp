/*
 * Shows and stores the sound switch as the inverse of the audio manager's mute state, so on means
 * not muted.
 */
#include "game/presentation/SoundToggle.h"

#include "framework/features/audio/AudioManager.h"

namespace Kestrun::Scripts::UI {
using Corvel::Scripts::Systems::AudioSystem::AudioManager;

bool SoundToggle::Stored() const { return !AudioManager::IsMuted(); }

void SoundToggle::Store(bool value) { value ? AudioManager::UnMute() : AudioManager::Mute(); }

} // namespace Kestrun::Scripts::UI
