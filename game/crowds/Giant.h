/*
 * Lets one giant stand in where a crowd is expected: its hit points answer for the unit count and
 * its transform for the crowd centre. Initialize comes first, then DealDamage until the hit points
 * run out.
 */
#pragma once
#include "engine/core/Object.h"
#include "engine/core/PreparedInstance.h"
#include "game/crowds/CrowdBase.h"

namespace engine {
class Animator;
class ParticleEffect;
class Template;
} // namespace engine

namespace Kestrun::Scripts::Systems::Crowds {

class Shield;

/// The giant on the finish tile: hit points shown like a crowd's unit count.
class Giant : public CrowdBase {
public:
    static const int IsBlocking;
    static const int Hit;

    engine::Animator* anim = nullptr;
    Shield* shield = nullptr;
    const engine::Template* spawnOnDeath = nullptr;
    engine::ParticleEffect* unitDeathFx = nullptr;
    engine::ParticleEffect* impactFX = nullptr;

    void Initialize(int hp);
    void PrepareForBattle();
    void DealDamage(int amount);
    void Die();
    void ResetData();
    /// Builds the shattered giant and shield ahead, inactive, so dying builds nothing.
    void Prepare();
    // Drops the prepared giant and shield pieces when the death that would use them never came.
    void DiscardPrepared();

    int TotalHp() const { return totalHp; }
    int CurrentHp() const { return currentHp; }
    bool IsDead() const { return isDead; }
    engine::ParticleEffect* ImpactFX() const { return impactFX; }
    engine::SceneObject* ShatteredObject() const { return shattered.Get(); }

    int UnitCount() const override { return currentHp; }
    // Writes the hit points directly, without raising OnUnitCountChange or running Die.
    void SetUnitCount(int value) override { currentHp = value; }
    glm::vec3 CrowdCenter() const override;
    void SetCrowdCenter(const glm::vec3& value) override;

protected:
    void OnCreated() override;

private:
    // A Ref, because the spawned pieces can be destroyed while the giant still points at them.
    engine::Ref<engine::SceneObject> shattered;
    engine::PreparedInstance preparedShattered;
    int totalHp = 0;
    int currentHp = 0;
    bool isDead = false;
};

} // namespace Kestrun::Scripts::Systems::Crowds
