#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/presentation/Toggle.h"

namespace Kestrun::Scripts::UI {

/// Binds a toggle to the player's haptics switch: it starts showing the stored switch, and each
/// change stores it, with one light pulse when vibration comes on.
class VibrationToggle : public engine::Component {
public:
    engine::Ref<Elements::Toggle> toggle;

    /// Listener of the toggle: stores the switch and confirms "on" with a light pulse.
    void HandleToggle(bool value);

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
};

} // namespace Kestrun::Scripts::UI
