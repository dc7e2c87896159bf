#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/presentation/Button.h"

namespace Kestrun::Scripts::UI::Elements {

/// A two-state button: each click flips the state; one object is shown while on, another while off.
class Toggle : public Button {
public:
    /// Raised with the new state whenever it is set or flipped, also when it did not change.
    engine::Event<bool> OnToggled;
    /// Shown while the toggle is on.
    engine::Ref<engine::SceneObject> on;
    /// Shown while the toggle is off.
    engine::Ref<engine::SceneObject> off;

    bool IsOn() const { return isOn; }

    /// Raises OnClicked, then flips the state.
    void OnClick() override;
    /// Flips the state, raises OnToggled, refreshes the two objects.
    void OnToggle();
    /// Sets the state, raises OnToggled, refreshes the two objects.
    void OnToggle(bool value);
    /// Shows `on` and hides `off` while on, the reverse otherwise.
    void RefreshGraphics();

protected:
    void OnEnabled() override;

private:
    bool isOn = false;
};

} // namespace Kestrun::Scripts::UI::Elements
