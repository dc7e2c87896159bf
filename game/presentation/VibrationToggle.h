#pragma once
#include "game/presentation/SwitchToggle.h"

namespace Kestrun::Scripts::UI {

/// The player's haptics switch: each change stores it, with one light pulse when vibration comes on.
class VibrationToggle final : public SwitchToggle {
protected:
    bool Stored() const override;
    void Store(bool value) override;
};

} // namespace Kestrun::Scripts::UI
