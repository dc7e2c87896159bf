#pragma once
#include "game/presentation/SwitchToggle.h"

namespace Kestrun::Scripts::UI {

/// The player's sound switch: on while not muted; each change mutes or unmutes the sound service,
/// which stores it.
class SoundToggle final : public SwitchToggle {
protected:
    bool Stored() const override;
    void Store(bool value) override;
};

} // namespace Kestrun::Scripts::UI
