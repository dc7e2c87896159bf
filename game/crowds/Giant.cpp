/*
 * Plays the giant's part in the final battle, from taking hits to falling apart. DealDamage lowers
 * the hit points, runs Die when they first reach zero, and then tells the count's listeners. Die
 * breaks the shield, sets off the death effect, puts the shattered body in place and shrinks the
 * giant away. Prepare belongs before the battle; ResetData removes the debris afterwards.
 */
#include "game/crowds/Giant.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/tween/Tweens.h"
#include "framework/services/VibrationManager.h"
#include "game/crowds/Shield.h"
#include "game/presentation/ScreenShakeManager.h"

namespace Kestrun::Scripts::Systems::Crowds {
using Corvel::Scripts::Systems::VibrationSystem::VibrationManager;

// Hashed once here, so the animator calls below pass an int instead of a string.
const int Giant::IsBlocking = engine::Animator::StringToHash("IsBlocking");
const int Giant::Hit = engine::Animator::StringToHash("Hit");

void Giant::OnCreated() {
    if (unitDeathFx)
        unitDeathFx->Owner().ForEachComponentInChildren<engine::ParticleEffect>(
            [&](engine::ParticleEffect* effect) { effect->SetStartColor(colorSettings->color); }, true);
}

glm::vec3 Giant::CrowdCenter() const { return GetTransform().Position(); }
void Giant::SetCrowdCenter(const glm::vec3& value) { GetTransform().SetPosition(value); }

void Giant::Initialize(int hp) {
    totalHp = currentHp = hp;
    // Cleared so that DealDamage can run Die again for the new hit points.
    isDead = false;
    OnUnitCountChange.Invoke(hp, hp);
}

void Giant::PrepareForBattle() {
    if (anim) anim->SetBool(IsBlocking, true);
}

void Giant::DealDamage(int amount) {
    currentHp -= amount;
    if (anim) anim->SetTrigger(Hit);
    int applied = amount;
    if (currentHp <= 0) {
        // Cuts the reported damage to what was left: with 3 hit points and a hit of 5, currentHp
        // is -2 and applied is 5 - 2 = 3.
        applied = amount + currentHp;
        currentHp = 0;
        // Hits on a dead giant still reach this point, and the flag keeps them from repeating the
        // death.
        if (!isDead) Die();
    }
    OnUnitCountChange.Invoke(currentHp, applied);
}

void Giant::Die() {
    isDead = true;
    if (shield) shield->Brake();
    if (unitDeathFx) {
        unitDeathFx->Play();
        // Detached so the burst outlives the giant shrinking away.
        unitDeathFx->GetTransform().SetParent(nullptr, true);
        // Once detached, the effect no longer goes away with the giant, so it gets its own removal
        // after 8 seconds.
        engine::SceneObject::Destroy(&unitDeathFx->Owner(), 8.0f);
    }
    engine::Transform& t = GetTransform();
    if (spawnOnDeath) {
        if (engine::SceneObject* s = preparedShattered.Take(spawnOnDeath, t.Position(), t.Rotation())) {
            // The world scale is copied before the shrink tween below starts, so the pieces match
            // the giant's full size.
            s->GetTransform().SetLocalScale(t.LossyScale());
            shattered = s;
        }
    }
    engine::Tweens::Scale(t, 0.0f, 0.1f).SetEase(engine::Ease::InBack);
    VibrationManager::Vibrate(engine::HapticType::MediumImpact);
    ScreenShake::ScreenShakeManager::Shake(ScreenShake::ShakeType::Strong);
}

void Giant::Prepare() {
    if (spawnOnDeath) preparedShattered.Prepare(spawnOnDeath);
    if (shield) shield->Prepare();
}

void Giant::DiscardPrepared() {
    preparedShattered.Discard();
    if (shield) shield->DiscardPrepared();
}

void Giant::ResetData() {
    if (shield) shield->ResetData();
    // The Ref yields null if the pieces have already removed themselves.
    if (auto* s = shattered.Get()) engine::SceneObject::Destroy(s);
}

} // namespace Kestrun::Scripts::Systems::Crowds
