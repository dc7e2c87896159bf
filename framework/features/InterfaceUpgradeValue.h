#pragma once
#include <string>

#include "engine/core/Component.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

class UpgradeValueSettings;

/// One value row of an upgrade button: the value's name, its current value and its growth.
/// The texts are kept here until the UI canvas has a text component; the button then writes them
/// into its three text fields (see UpgradeSettings::LevelText / PriceText and
/// UpgradesManager::Purchase for the rest of what the button shows and does).
class InterfaceUpgradeValue : public engine::Component {
public:
    void Setup(const UpgradeValueSettings& settings);

    std::string valueNameText;
    std::string valueText;
    std::string valueProgressText;
};

} // namespace Corvel::Scripts::Systems::UpgradesSystem
