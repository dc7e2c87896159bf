/*
 * Fills one upgrade value row from its settings; a text whose reference yields null is skipped and
 * the others are still set. Nothing here watches the settings, so call Setup again after they
 * change.
 */
#include "framework/features/InterfaceUpgradeValue.h"

#include "framework/features/UpgradeValueSettings.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

void InterfaceUpgradeValue::Setup(const UpgradeValueSettings& settings) {
    if (auto* t = valueNameText.Get()) t->SetText(settings.ValueName());
    if (auto* t = valueText.Get()) t->SetText(settings.ValueString());
    if (auto* t = valueProgressText.Get()) t->SetText(settings.ProgressString());
}

} // namespace Corvel::Scripts::Systems::UpgradesSystem
