#include "game/presentation/SwitchToggle.h"

namespace Kestrun::Scripts::UI {

void SwitchToggle::OnCreated() {
    // Not listening yet, so showing the stored switch does not store it again.
    if (toggle) toggle->OnToggle(Stored());
}

void SwitchToggle::OnEnabled() {
    if (toggle) toggle->OnToggled.Add(this, &SwitchToggle::HandleToggle);
}

void SwitchToggle::OnDisabled() {
    if (toggle) toggle->OnToggled.Remove(this, &SwitchToggle::HandleToggle);
}

} // namespace Kestrun::Scripts::UI
