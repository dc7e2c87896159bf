#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIGraphic.h"
#include "framework/services/CurrencyType.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {

class CurrencySettings;

/// Shows one currency's amount as text and punches its scale on every change. Subscribed to the
/// currency exactly while enabled; the text is rewritten on enable.
class CurrencyDisplay : public engine::Component {
public:
    GameCurrencySystem::CurrencyType currencyType = GameCurrencySystem::CurrencyType::Default;
    /// Where the amount is written; the text component on this object when left empty.
    engine::Ref<engine::UIText> coinsText;
    /// Where elements fly to and what is punched; this object when left empty.
    engine::Ref<engine::SceneObject> animationTarget;

    GameCurrencySystem::CurrencyType CurrencyType() const { return currencyType; }
    /// The node elements fly to and whose scale is punched.
    engine::SceneObject& AnimationTarget() const;

    /// Listener of the currency's OnValueChange: rewrites the text and restarts the punch.
    void UpdateText(float amount, float deltaAmount);

    static constexpr float PunchStrength = 0.2f;
    static constexpr float PunchDuration = 0.5f;
    static constexpr int PunchVibrato = 10;
    static constexpr float PunchElasticity = 1.0f;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    CurrencySettings* Currency() const;
    void StopPunch();
    engine::Tween scaleTween;
};

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
