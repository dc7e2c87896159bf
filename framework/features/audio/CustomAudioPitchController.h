#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace Corvel::Scripts::Utilities {

/// Plays an effect whose pitch rises a step with every play and sinks back over time, within
/// [minPitch, maxPitch]. Fields are authored.
class CustomAudioPitchController : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<const engine::AudioClip> audioClip;
    float volume = 1;
    float startPitch = 1;
    float minPitch = 1;
    float maxPitch = 2;
    float pitchIncrementStep = 0.1f;
    /// Pitch per second.
    float pitchDecrementSpeed = 0.5f;

    float CurrentPitch() const { return currentPitch; }
    /// Kept within [minPitch, maxPitch].
    void SetCurrentPitch(float value);
    void PlayEffect();

protected:
    void OnSceneStart() override;
    void OnFrame() override;

private:
    float currentPitch = 1;
};

} // namespace Corvel::Scripts::Utilities
