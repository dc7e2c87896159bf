#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGraphic.h"
#include "framework/features/InterfaceUpgradeValue.h"

namespace engine {
class Template;
}

namespace Corvel::Scripts::Systems::UpgradesSystem {

class UpgradeSettings;

/// Shows one upgrade (name, level, price, a row per value) and buys its next level on a press.
/// Pressable only while the upgrade is purchasable with the game currency.
class UpgradeButton : public engine::Component {
public:
    /// The upgrade shown; set before creation to initialise at once, or pass it to Initialize.
    UpgradeSettings* upgradeSettings = nullptr;
    engine::Ref<engine::UIText> upgradeNameText;
    engine::Ref<engine::UIText> levelText;
    engine::Ref<engine::UIText> priceText;
    /// Builds one value row; its root carries an InterfaceUpgradeValue.
    const engine::Template* upgradeValueTemplate = nullptr;
    engine::Ref<engine::SceneObject> upgradeValuesParent;
    engine::Ref<engine::UIButton> upgradeButton;
    std::vector<engine::Ref<InterfaceUpgradeValue>> upgradeValues;
    bool isInitialized = false;

    /// Binds the button to `settings` once: refreshes on every level change, buys on a click.
    void Initialize(UpgradeSettings* settings);
    /// What a click does: pays the price and raises the level, only while purchasable.
    void OnUpgradeClick();
    /// Writes the texts and value rows and the pressable state.
    void UpdateInterface();

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void UpdateButtonState();
    engine::HandlerKey clickKey_;
};

} // namespace Corvel::Scripts::Systems::UpgradesSystem
