/*
 * Runs a crowd's battle with a giant, one charging unit at a time. Entry turns the units toward
 * the giant, switches the movement to fight mode and starts a one-second delay, before which Tick
 * does nothing. After that, Tick launches a unit at each interval and then checks whether either
 * side is finished. Damage lands later, in the tween's completion callback, so launches and hits
 * are counted separately.
 */
#include "game/crowds/StateCrowdFightGiant.h"

#include <memory>

#include <glm/geometric.hpp>

#include "engine/anim/ParticleEffect.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "framework/core/PoolingManager.h"
#include "framework/services/VibrationManager.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/FightResume.h"
#include "game/crowds/Giant.h"
#include "game/crowds/IControllable.h"
#include "game/crowds/StateCrowdIdle.h"
#include "game/crowds/Unit.h"
#include "game/flow/StateManager.h"

namespace Kestrun::Scripts::Systems::Crowds {
using Corvel::Scripts::Systems::PoolingSystem::PoolingManager;
using Corvel::Scripts::Systems::VibrationSystem::VibrationManager;

namespace {
glm::vec3 Normalised(const glm::vec3& v) {
    const float len = glm::length(v);
    // A zero vector stays zero instead of being divided by its length, which would give NaN.
    return len > 0 ? v / len : glm::vec3(0.0f);
}
} // namespace

StateCrowdFightGiant::StateCrowdFightGiant(StateMachine::StateManager& owner, IControllable* movement_, Crowd* crowd_,
                                           Giant* giant_)
    : State(owner), movement(movement_), crowd(crowd_), giant(giant_) {}

void StateCrowdFightGiant::OnStateEnter() {
    Crowd* c = crowd.Get();
    Giant* g = giant.Get();
    if (!c || !g) return;
    readyToAttack = false;
    direction = Normalised(g->GetTransform().Position() - c->GetTransform().Position());
    c->PointIndexByUnit().ForEach(
        [&](const UnitMap::Entry& e) { engine::Tweens::FaceDirection(e.unit->GetTransform(), direction, 0.3f); });
    ToggleCrowdFightMode(true);
    g->PrepareForBattle();
    // The state lives on in this call only as long as something else holds it.
    std::weak_ptr<StateMachine::State> self = Manager()->CurrentState();
    // The cast relies on CurrentState already being this state while OnStateEnter runs.
    engine::Tweens::DelayedCall(1.0f, [self] {
        if (auto s = self.lock()) static_cast<StateCrowdFightGiant&>(*s).readyToAttack = true;
    });
}

void StateCrowdFightGiant::Tick() {
    if (!readyToAttack) return;
    Giant* g = giant.Get();
    // The check precedes the increment: with frames of 0.02 s and a rate of 0.05, the timer reads
    // 0.02, 0.04, 0.06 after a reset, so a unit launches every third frame.
    if (attackTimer >= AttackRate) {
        // Counts launches rather than hits, so a giant with 10 hit points draws at most ten units
        // even while the first are still on their way.
        if (g && currentAttackCount < g->TotalHp()) OnAttack();
        FightOverValidation();
        attackTimer = 0;
    }
    attackTimer += engine::Time::DeltaTime();
}

void StateCrowdFightGiant::OnAttack() {
    Crowd* c = crowd.Get();
    Giant* g = giant.Get();
    if (!c || !g || c->UnitCount() <= 0) return;
    Unit* thisUnit = c->GetClosestUnit(g->GetTransform().Position());
    if (!thisUnit) return;
    // Taken out before the charge starts, so that the next attack picks another unit.
    c->RemoveUnit(thisUnit);

    const glm::vec3 giantPos = g->GetTransform().Position();
    const glm::vec3 d = Normalised(giantPos - thisUnit->GetTransform().Position());
    thisUnit->GetTransform().SetForward(d);
    thisUnit->AnimateMovement(1);
    ++currentAttackCount;

    engine::Ref<Crowd> crowdRef(c);
    engine::Ref<Giant> giantRef(g);
    engine::Ref<Unit> unitRef(thisUnit);
    // Stops 3 short of the giant's position: from z = 0 toward a giant at z = 10, the unit ends at
    // z = 7.
    engine::Tweens::Move(thisUnit->GetTransform(), giantPos - 3.0f * d, 0.4f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([crowdRef, giantRef, unitRef] {
            // Crowd, giant and unit may each be gone 0.4 s later, so every one is looked up again
            // here.
            Unit* unit = unitRef.Get();
            if (Giant* target = giantRef.Get()) {
                target->DealDamage(1);
                if (engine::ParticleEffect* fx = target->ImpactFX(); fx && unit) {
                    engine::Transform& u = unit->GetTransform();
                    fx->GetTransform().SetPosition(
                        u.Position() + glm::vec3(0, 1, 0) * engine::Random::Range(1.0f, 2.0f) + u.Forward() * 0.5f);
                    fx->GetTransform().SetForward(u.Forward());
                    fx->Play();
                }
            }
            // Without its crowd, the unit goes straight back to the pool.
            if (Crowd* own = crowdRef.Get(); own && unit)
                own->DestroyUnit(unit, true);
            else if (unit)
                PoolingManager::ReturnObject(unit);
            VibrationManager::VibrateContinuous(engine::HapticType::LightImpact, 100);
        });
}

void StateCrowdFightGiant::FightOverValidation() {
    Crowd* c = crowd.Get();
    Giant* g = giant.Get();
    // A missing crowd counts as an empty one.
    if (!c || c->UnitCount() <= 0) Manager()->SetState<StateCrowdIdle>();
    if (g && g->IsDead()) FightResume::EnterIdleAndScheduleResume(*Manager(), c);
}

void StateCrowdFightGiant::ToggleCrowdFightMode(bool value) {
    if (!movement) return;
    // Velocity mode is off during the fight and back on at exit; the zero move stops the crowd
    // both times.
    movement->ToggleVelocityMode(!value);
    movement->Move(glm::vec3(0.0f));
}

void StateCrowdFightGiant::OnStateExit() { ToggleCrowdFightMode(false); }

} // namespace Kestrun::Scripts::Systems::Crowds
