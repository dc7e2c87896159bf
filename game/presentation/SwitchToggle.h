#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/presentation/Toggle.h"

namespace Kestrun::Scripts::UI {

/// Binds a toggle to one of the player's stored switches: it starts showing the stored switch, and
/// hands each change to Store. Subclasses say where the switch lives.
class SwitchToggle : public engine::Component {
public:
    engine::Ref<Elements::Toggle> toggle;

    /// Listener of the toggle.
    void HandleToggle(bool value) { Store(value); }

protected:
    virtual bool Stored() const = 0;
    virtual void Store(bool value) = 0;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
};

} // namespace Kestrun::Scripts::UI
