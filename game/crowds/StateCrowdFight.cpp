/*
 * Runs the fight between two crowds as a state. Entering turns the crowds toward each other and
 * stops their movement; Tick then attacks whenever the timer reaches AttackRate, pairing one unit
 * from each side, and checks whether a side has run out. Paired units leave their crowds at once
 * but are finished only when their tweens complete, possibly after this state has ended, so the
 * callbacks capture Refs and not the state itself. Leaving switches velocity mode back on.
 */
#include "game/crowds/StateCrowdFight.h"

#include <glm/geometric.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "framework/core/PoolingManager.h"
#include "framework/services/VibrationManager.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/FightResume.h"
#include "game/crowds/IControllable.h"
#include "game/crowds/StateCrowdIdle.h"
#include "game/crowds/Unit.h"
#include "game/flow/StateManager.h"

namespace Kestrun::Scripts::Systems::Crowds {
using Corvel::Scripts::Systems::PoolingSystem::PoolingManager;
using Corvel::Scripts::Systems::VibrationSystem::VibrationManager;

namespace {
/// Ends a fighter: through its crowd with the death effect, or straight back to the pool when
/// the crowd is gone (a removed unit is no child of its crowd and would stay on the road).
void Finish(const engine::Ref<Crowd>& crowd, const engine::Ref<Unit>& unit) {
    // Resolved when the tween completes, since the unit or its crowd may have gone while it was
    // running.
    Unit* u = unit.Get();
    if (!u) return;
    if (Crowd* c = crowd.Get())
        c->DestroyUnit(u, true);
    else
        PoolingManager::ReturnObject(u);
}

// Gives a zero vector for zero input, such as two crowds at the same position, instead of dividing
// by zero.
glm::vec3 Normalised(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 0 ? v / len : glm::vec3(0.0f);
}

void TurnUnits(const Crowd& crowd, const glm::vec3& facing) {
    crowd.PointIndexByUnit().ForEach(
        [&](const UnitMap::Entry& e) { engine::Tweens::FaceDirection(e.unit->GetTransform(), facing, 0.3f); });
}
} // namespace

// The casts reach the engine object behind each interface so that a Ref can follow its lifetime; a
// null movement simply gives a null cast.
StateCrowdFight::StateCrowdFight(StateMachine::StateManager& owner, IControllable* thisMovement_,
                                 IControllable* opponentMovement_, Crowd* thisCrowd_, Crowd* opponentCrowd_)
    : State(owner), thisMovement(thisMovement_), opponentMovement(opponentMovement_),
      thisMovementLife(dynamic_cast<engine::Object*>(thisMovement_)),
      opponentMovementLife(dynamic_cast<engine::Object*>(opponentMovement_)), thisCrowd(thisCrowd_),
      opponentCrowd(opponentCrowd_) {}

// The raw interface pointer cannot show that its object was destroyed, so the Ref beside it is
// asked first.
IControllable* StateCrowdFight::Live(IControllable* movement, const engine::Ref<engine::Object>& life) {
    return life.IsStale() ? nullptr : movement;
}

void StateCrowdFight::OnStateEnter() {
    Crowd* mine = thisCrowd.Get();
    Crowd* theirs = opponentCrowd.Get();
    if (!mine || !theirs) return;
    direction = Normalised(theirs->GetTransform().Position() - mine->GetTransform().Position());
    TurnUnits(*mine, direction);
    TurnUnits(*theirs, -direction);
    ToggleCrowdFightMode(true);
}

void StateCrowdFight::Tick() {
    if (attackTimer >= AttackRate) {
        OnAttack();
        FightOverValidation();
        // Time beyond AttackRate is dropped, so the gap between attacks is at least AttackRate and
        // ends on a frame boundary.
        attackTimer = 0;
    }
    attackTimer += engine::Time::DeltaTime();
}

void StateCrowdFight::OnAttack() {
    Crowd* mine = thisCrowd.Get();
    Crowd* theirs = opponentCrowd.Get();
    if (!mine || !theirs || mine->UnitCount() <= 0 || theirs->UnitCount() <= 0) return;
    Unit* opponentUnit = theirs->GetClosestUnit(mine->CrowdCenter());
    Unit* thisUnit = mine->GetClosestUnit(theirs->CrowdCenter());
    // Both units are chosen before either is removed, so a missing partner leaves both crowds
    // untouched.
    if (!opponentUnit || !thisUnit) return;
    theirs->RemoveUnit(opponentUnit);
    mine->RemoveUnit(thisUnit);

    // Both fighters use the same fraction of the gap. With units at 0 and 10, 0.5 brings both to
    // 5, 0.4 stops them at 4 and 6, and 0.7 carries them past each other to 7 and 3.
    const float r = engine::Random::Range(0.4f, 0.7f);
    const glm::vec3 thisPos = thisUnit->GetTransform().Position();
    const glm::vec3 opponentPos = opponentUnit->GetTransform().Position();

    engine::Ref<Crowd> mineRef(mine), theirsRef(theirs);
    engine::Ref<Unit> thisRef(thisUnit), opponentRef(opponentUnit);

    thisUnit->GetTransform().SetForward(Normalised(opponentPos - thisPos));
    thisUnit->AnimateMovement(1);
    engine::Tweens::Move(thisUnit->GetTransform(), thisPos + (opponentPos - thisPos) * r, 0.4f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([mineRef, thisRef] { Finish(mineRef, thisRef); });

    // Faces along the line between the crowds as measured on entry, while the other fighter faces
    // its actual partner.
    opponentUnit->GetTransform().SetForward(-direction);
    opponentUnit->AnimateMovement(1);
    engine::Tweens::Move(opponentUnit->GetTransform(), opponentPos + (thisPos - opponentPos) * r, 0.4f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([theirsRef, opponentRef] {
            Finish(theirsRef, opponentRef);
            VibrationManager::VibrateContinuous(engine::HapticType::LightImpact, 100);
        });
}

void StateCrowdFight::FightOverValidation() {
    Crowd* mine = thisCrowd.Get();
    Crowd* theirs = opponentCrowd.Get();
    // Tested first, so when both crowds run out in the same attack this one goes idle and no
    // resume is scheduled.
    if (!mine || mine->UnitCount() <= 0) {
        Manager()->SetState<StateCrowdIdle>();
        return;
    }
    if (!theirs || theirs->UnitCount() <= 0) FightResume::EnterIdleAndScheduleResume(*Manager(), mine);
}

// Velocity mode is the inverse of fight mode. The wanted velocity is zeroed both ways, so after
// the fight a crowd stays put until a new Move command and does not carry on with its old speed.
void StateCrowdFight::ToggleCrowdFightMode(bool value) {
    IControllable* mine = Live(thisMovement, thisMovementLife);
    IControllable* theirs = Live(opponentMovement, opponentMovementLife);
    if (mine) mine->ToggleVelocityMode(!value);
    if (theirs) theirs->ToggleVelocityMode(!value);
    if (mine) mine->Move(glm::vec3(0.0f));
    if (theirs) theirs->Move(glm::vec3(0.0f));
}

void StateCrowdFight::OnStateExit() { ToggleCrowdFightMode(false); }

} // namespace Kestrun::Scripts::Systems::Crowds
