/*
 * Ties one upgrade to its button, texts and value rows. Initialize subscribes to the upgrade's
 * level event and to the button's click. A click goes to UpgradesManager::Purchase, which raises
 * the level, and the level event then leads back to UpdateInterface, so the click handler redraws
 * nothing itself. The pressable state also depends on the balance and the lock, so it is worked
 * out again on each frame.
 */
#include "framework/features/UpgradeButton.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"
#include "framework/features/UpgradeSettings.h"
#include "framework/features/UpgradesManager.h"
#include "framework/services/GameCurrencyManager.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {
using GameCurrencySystem::GameCurrencyManager;

void UpgradeButton::OnCreated() {
    if (upgradeSettings) {
        UpgradeSettings* settings = upgradeSettings;
        upgradeSettings = nullptr;
        Initialize(settings);
    }
}

void UpgradeButton::Initialize(UpgradeSettings* settings) {
    // A second call is ignored, so the handlers and rows are not added twice.
    if (isInitialized || !settings) return;
    upgradeSettings = settings;
    settings->OnUpgradeIncrement.Add(this, &UpgradeButton::UpdateInterface);
    // The key is kept because a lambda can't be found again by value; OnDestroyed needs it to
    // remove this handler, which captures this.
    if (auto* button = upgradeButton.Get()) clickKey_ = button->onClick.Add([this] { OnUpgradeClick(); });
    if (upgradeValueTemplate) {
        engine::Transform* parent = upgradeValuesParent ? &upgradeValuesParent->GetTransform() : &GetTransform();
        for (std::size_t i = 0; i < settings->UpgradeValueProgressions().size(); ++i) {
            // Row i moves down by i times its own height: with rows 40 high, the offsets are 0, 40
            // and 80.
            engine::SceneObject* row = upgradeValueTemplate->Instantiate(parent);
            // Rows stack downwards in the order of the values.
            if (auto* rect = row ? row->GetComponent<engine::RectTransform>() : nullptr)
                rect->anchoredPosition.y -= rect->sizeDelta.y * static_cast<float>(i);
            // An empty reference is stored when the row or its component is missing, so that index
            // i here still matches value i of the upgrade.
            upgradeValues.emplace_back(row ? row->GetComponent<InterfaceUpgradeValue>() : nullptr);
        }
    }
    // Comes after the rows are built, since it fills them as well as the texts.
    UpdateInterface();
    isInitialized = true;
}

void UpgradeButton::UpdateInterface() {
    if (!upgradeSettings) return;
    if (auto* t = upgradeNameText.Get()) t->SetText(upgradeSettings->UpgradeName());
    if (auto* t = levelText.Get()) t->SetText(upgradeSettings->LevelText());
    if (auto* t = priceText.Get()) t->SetText(upgradeSettings->PriceText());
    UpdateButtonState();
    const auto& values = upgradeSettings->UpgradeValueProgressions();
    // Bounded by both lists: there are no rows without a template.
    for (std::size_t i = 0; i < upgradeValues.size() && i < values.size(); ++i)
        if (auto* row = upgradeValues[i].Get()) row->Setup(*values[i]);
}

// Uses upgradeSettings unchecked; UpdateInterface tests the pointer first and OnFrame relies on
// isInitialized.
void UpgradeButton::UpdateButtonState() {
    if (auto* button = upgradeButton.Get())
        button->interactable = upgradeSettings->IsPurchasable(GameCurrencyManager::CurrencyAmount());
}

void UpgradeButton::OnFrame() {
    if (isInitialized) UpdateButtonState();
}

void UpgradeButton::OnUpgradeClick() {
    // Checked again at the click: the balance, lock or level may have changed since the frame.
    if (upgradeSettings) UpgradesManager::Purchase(*upgradeSettings);
}

// Takes back both subscriptions made in Initialize; the upgrade is owned elsewhere and can outlive
// this button.
void UpgradeButton::OnDestroyed() {
    if (upgradeSettings) upgradeSettings->OnUpgradeIncrement.Remove(this, &UpgradeButton::UpdateInterface);
    if (auto* button = upgradeButton.Get()) button->onClick.Remove(clickKey_);
}

} // namespace Corvel::Scripts::Systems::UpgradesSystem
