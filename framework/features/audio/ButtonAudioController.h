#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
} // namespace engine

namespace Corvel::Scripts::UI {

/// Plays a click sound whenever the standard UI button on the same object is clicked.
class ButtonAudioController : public engine::Component {
public:
    /// The click sound (authored).
    std::shared_ptr<const engine::AudioClip> sfx;

    void SetAudioClip(std::shared_ptr<const engine::AudioClip> audioClip) { sfx = std::move(audioClip); }
    void PlaySfx();

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    // The button as a component, so a button destroyed first is noticed.
    engine::Ref<engine::Component> thisButton;
};

} // namespace Corvel::Scripts::UI
