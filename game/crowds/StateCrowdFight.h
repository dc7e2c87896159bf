#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/flow/State.h"

namespace Kestrun::Scripts::Systems::Crowds {

class Crowd;
class IControllable;

/// The player's crowd against an enemy crowd: one unit of each side clashes per frame until one
/// side is empty.
class StateCrowdFight : public StateMachine::State {
public:
    static constexpr float AttackRate = 0.005f;

    StateCrowdFight(StateMachine::StateManager& manager, IControllable* thisMovement, IControllable* opponentMovement,
                    Crowd* thisCrowd, Crowd* opponentCrowd);

    void OnStateEnter() override;
    void Tick() override;
    void OnStateExit() override;

    void OnAttack();
    void FightOverValidation();
    void ToggleCrowdFightMode(bool value);

private:
    /// The movement, or nullptr once the component behind it was destroyed (the enemy's tile can
    /// be torn down under a fight).
    static IControllable* Live(IControllable* movement, const engine::Ref<engine::Object>& life);

    IControllable* thisMovement;
    IControllable* opponentMovement;
    engine::Ref<engine::Object> thisMovementLife;
    engine::Ref<engine::Object> opponentMovementLife;
    engine::Ref<Crowd> thisCrowd;
    engine::Ref<Crowd> opponentCrowd;
    float attackTimer = 0;
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

} // namespace Kestrun::Scripts::Systems::Crowds
