#pragma once
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/InvokeOnAppLaunch.h"

namespace engine {
class AudioClip;
}

namespace Corvel::Scripts::Systems::AudioSystem {

class AudioManagerBehaviour;

/// The sound service: a persisted mute switch, one-shot effects, and music that cross-fades
/// between two alternating channels. Every call forwards to the component created at launch;
/// before launch (or after it was destroyed) the calls do nothing.
class AudioManager {
public:
    static Core::LaunchInitialiser LaunchInitialiser() { return {"AudioManager", &Initialize, {{"PubSubManager"}}}; }

    static bool IsMuted();
    static void Mute();
    static void UnMute();
    /// Plays `audioClip` once on the effects channel at `volume` (silent while muted).
    static void PlaySfx(const std::shared_ptr<const engine::AudioClip>& audioClip, float volume);
    /// Cross-fades to `clip` on the other music channel over `fadeDuration` seconds.
    static void PlayMusic(const std::shared_ptr<const engine::AudioClip>& clip, float fadeDuration);
    static void PauseMusic();
    static void ResumeMusic();

    /// Raised whenever the mute state is set.
    static inline engine::Event<> OnAudioStateChange;

    /// The component created at launch (null before).
    static AudioManagerBehaviour* Behaviour() { return audioManagerBehaviour.Get(); }

private:
    static void Initialize();
    static void Reset();
    static inline engine::Ref<AudioManagerBehaviour> audioManagerBehaviour;
};

} // namespace Corvel::Scripts::Systems::AudioSystem
