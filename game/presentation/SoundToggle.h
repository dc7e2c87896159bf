#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/presentation/Toggle.h"

namespace Kestrun::Scripts::UI {

/// Binds a toggle to the player's sound switch: it starts showing the stored switch (on while not
/// muted), and each change mutes or unmutes the sound service, which stores it.
class SoundToggle : public engine::Component {
public:
    engine::Ref<Elements::Toggle> toggle;

    /// Listener of the toggle: on unmutes, off mutes.
    void HandleToggle(bool value);

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
};

} // namespace Kestrun::Scripts::UI
