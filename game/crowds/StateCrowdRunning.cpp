/*
 * Feeds the movement a constant forward 1 and a sideways part from the drag each tick; without a
 * drag input the crowd runs straight.
 */
#include "game/crowds/StateCrowdRunning.h"

#include "game/crowds/IControllable.h"
#include "game/presentation/DragInput.h"

namespace Kestrun::Scripts::Systems::Crowds {

StateCrowdRunning::StateCrowdRunning(StateMachine::StateManager& owner, IControllable* movement_,
                                     UI::Gameplay::DragInput* dragInput_)
    : State(owner), movement(movement_), dragInput(dragInput_) {}

void StateCrowdRunning::Tick() {
    const float x = dragInput ? dragInput->Velocity().x : 0.0f;
    // A drag velocity of 0.01 steers by 0.7.
    if (movement) movement->Move({x * 70.0f, 0.0f, 1.0f});
}

} // namespace Kestrun::Scripts::Systems::Crowds
