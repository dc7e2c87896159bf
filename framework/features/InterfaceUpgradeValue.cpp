#include "framework/features/InterfaceUpgradeValue.h"

#include "framework/features/UpgradeValueSettings.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

void InterfaceUpgradeValue::Setup(const UpgradeValueSettings& settings) {
    valueNameText = settings.ValueName();
    valueText = settings.ValueString();
    valueProgressText = settings.ProgressString();
}

} // namespace Corvel::Scripts::Systems::UpgradesSystem
