/*
 * Polls the input state each frame and turns a key press into a button click.
 */
#include "game/presentation/ButtonShortcut.h"

#include "engine/platform/InputState.h"
#include "game/presentation/Button.h"

namespace Kestrun::Scripts::UI::Elements {

void ButtonShortcut::OnFrame() {
    if (!engine::InputState::Current().GetKeyDown(key)) return;
    // Calling OnClick directly skips the button's press animation and its pointer-click event.
    if (Button* b = button.Get(); b && b->IsActiveAndEnabled()) b->OnClick();
}

} // namespace Kestrun::Scripts::UI::Elements
