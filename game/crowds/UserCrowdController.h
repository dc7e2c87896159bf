#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/crowds/CrowdController.h"

namespace engine {
class Collider;
}
namespace Kestrun::Scripts::UI::Gameplay {
class DragInput;
}

namespace Kestrun::Scripts::Systems::Crowds {

/// The player's crowd: idle, running, and the fights its trigger contacts start.
class UserCrowdController : public CrowdController {
public:
    engine::Event<> OnReachedFinish;
    engine::Ref<UI::Gameplay::DragInput> input;

    /// The trigger collider that started the most recent fight.
    engine::Collider* OpponentCollider() const { return opponentColliders.Get(); }

protected:
    void InitializeStates() override;
    void OnSceneStart() override;
    void OnTriggerEnter(const engine::TriggerContact& contact) override;

private:
    engine::Ref<engine::Collider> opponentColliders;
};

} // namespace Kestrun::Scripts::Systems::Crowds
