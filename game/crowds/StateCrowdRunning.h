#pragma once
#include "engine/core/Object.h"
#include "game/flow/State.h"

namespace Kestrun::Scripts::UI::Gameplay {
class DragInput;
}

namespace Kestrun::Scripts::Systems::Crowds {

class IControllable;

/// The crowd runs forward and steers by the finger's horizontal drag.
class StateCrowdRunning : public StateMachine::State {
public:
    StateCrowdRunning(StateMachine::StateManager& manager, IControllable* movement, UI::Gameplay::DragInput* dragInput);
    void Tick() override;

private:
    IControllable* movement;
    engine::Ref<UI::Gameplay::DragInput> dragInput;
};

} // namespace Kestrun::Scripts::Systems::Crowds
