#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UIGraphic.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

class UpgradeValueSettings;

/// One value row of an upgrade button: the value's name, its current value and its growth.
class InterfaceUpgradeValue : public engine::Component {
public:
    void Setup(const UpgradeValueSettings& settings);

    engine::Ref<engine::UIText> valueNameText;
    engine::Ref<engine::UIText> valueText;
    engine::Ref<engine::UIText> valueProgressText;
};

} // namespace Corvel::Scripts::Systems::UpgradesSystem
