/*
 * Moves the player's crowd between idling, running and fighting. Idle and running are registered
 * once and reused, while a fight state is built for each contact because it carries its opponent.
 * Touching the finish changes no state here: it raises OnReachedFinish, which GameplayState
 * listens to during a level.
 */
#include "game/crowds/UserCrowdController.h"

#include <memory>

#include "engine/core/RecycledMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TriggerContact.h"
#include "game/crowds/Crowd.h"
#include "game/crowds/CrowdMovement.h"
#include "game/crowds/Giant.h"
#include "game/crowds/StateCrowdFight.h"
#include "game/crowds/StateCrowdFightGiant.h"
#include "game/crowds/StateCrowdIdle.h"
#include "game/crowds/StateCrowdRunning.h"

namespace Kestrun::Scripts::Systems::Crowds {

void UserCrowdController::InitializeStates() {
    AddState<StateCrowdIdle>(Movement());
    AddState<StateCrowdRunning>(Movement(), input.Get());
}

void UserCrowdController::OnSceneStart() { SetState<StateCrowdIdle>(); }

void UserCrowdController::OnTriggerEnter(const engine::TriggerContact& contact) {
    engine::Collider* other = contact.other;
    // The collider of the last fight stays remembered, so touching it again does not start that
    // fight over.
    if (!other || other == opponentColliders.Get()) return;
    if (contact.CompareTag("Enemy")) {
        engine::RigidBody* body = contact.rigidBody;
        engine::SceneObject* holder = body ? &body->Owner() : nullptr;
        if (holder) {
            if (auto* enemy = holder->GetComponent<Crowd>()) {
                // An enemy crowd with no units is not remembered either, so a later contact can
                // still start a fight if it has units by then.
                if (enemy->UnitCount() >= 1) {
                    opponentColliders = other;
                    SetState(engine::MakeRecycled<StateCrowdFight>(
                        *this, Movement(), holder->GetComponent<CrowdMovement>(), crowd, enemy));
                }
            } else if (auto* giant = holder->GetComponent<Giant>()) {
                opponentColliders = other;
                SetState(engine::MakeRecycled<StateCrowdFightGiant>(*this, Movement(), crowd, giant));
            }
        }
    }
    if (contact.CompareTag("Finish")) OnReachedFinish.Invoke();
}

} // namespace Kestrun::Scripts::Systems::Crowds
