/*
 * Keeps an on-screen amount in step with one currency and punches its target on each change.
 * Enabling writes the current value before subscribing, so changes made while disabled show up
 * too; after that the change event drives UpdateText. Disabling unsubscribes and stops the punch.
 */
#include "framework/services/CurrencyDisplay.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "framework/services/CurrencyManager.h"
#include "framework/services/GameCurrencyManager.h"

namespace Corvel::Scripts::Systems::GameCurrencySystem {

void CurrencyDisplay::OnCreated() {
    if (!coinsText) coinsText = GetComponent<engine::UIText>();
    if (!animationTarget) animationTarget = &Owner();
}

engine::SceneObject& CurrencyDisplay::AnimationTarget() const {
    return animationTarget ? *animationTarget.Get() : Owner();
}

CurrencySettings* CurrencyDisplay::Currency() const { return CurrencyManager::Get(currencyType); }

void CurrencyDisplay::OnEnabled() {
    CurrencySettings* currency = Currency();
    if (!currency) {
        engine::Log::Error("Currency display " + Owner().Name() +
                           " shows a currency without settings: " + CurrencyTypeName(currencyType));
        return;
    }
    if (coinsText) coinsText->SetText(GameCurrencyManager::GetDisplayString(currency->Value()));
    currency->OnValueChange.Add(this, &CurrencyDisplay::UpdateText);
}

void CurrencyDisplay::OnDisabled() {
    // The currency is looked up afresh by currencyType, so the type must stay the same while
    // enabled for this to reach the currency that OnEnabled subscribed to.
    if (CurrencySettings* currency = Currency()) currency->OnValueChange.Remove(this, &CurrencyDisplay::UpdateText);
    StopPunch();
}

void CurrencyDisplay::StopPunch() {
    scaleTween.Kill();
    // A killed punch can stop mid-swing, and the next would then start from a distorted size. The
    // target's resting scale therefore has to be 1.
    AnimationTarget().GetTransform().SetLocalScale(1.0f);
}

void CurrencyDisplay::UpdateText(float amount, float) {
    if (coinsText) coinsText->SetText(GameCurrencyManager::GetDisplayString(amount));
    StopPunch();
    scaleTween = engine::Tweens::PunchScale(AnimationTarget().GetTransform(), glm::vec3(PunchStrength), PunchDuration,
                                            PunchVibrato, PunchElasticity);
}

} // namespace Corvel::Scripts::Systems::GameCurrencySystem
