#pragma once
#include "engine/core/Component.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Object.h"
#include "game/presentation/Button.h"

namespace Kestrun::Scripts::UI::Elements {

/// Clicks a button when a key goes down, while the button is active and enabled (R restarts a
/// running level). The key arrives with the frame's input, like a press would.
class ButtonShortcut : public engine::Component {
public:
    engine::KeyCode key = 0;
    engine::Ref<Button> button;

protected:
    void OnFrame() override;
};

} // namespace Kestrun::Scripts::UI::Elements
