#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/flow/State.h"

namespace Kestrun::Scripts::Systems::Crowds {

class Crowd;
class Giant;
class IControllable;

/// The player's crowd against the giant: after a second, units charge one at a time, each
/// taking one hit point when it arrives.
class StateCrowdFightGiant : public StateMachine::State {
public:
    static constexpr float AttackRate = 0.05f;

    StateCrowdFightGiant(StateMachine::StateManager& manager, IControllable* movement, Crowd* crowd, Giant* giant);

    void OnStateEnter() override;
    void Tick() override;
    void OnStateExit() override;

    void OnAttack();
    void FightOverValidation();
    void ToggleCrowdFightMode(bool value);

    int CurrentAttackCount() const { return currentAttackCount; }
    bool ReadyToAttack() const { return readyToAttack; }

private:
    IControllable* movement;
    engine::Ref<Crowd> crowd;
    engine::Ref<Giant> giant;
    bool readyToAttack = false;
    int currentAttackCount = 0;
    float attackTimer = 0;
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

} // namespace Kestrun::Scripts::Systems::Crowds
