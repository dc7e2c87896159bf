#pragma once
#include "game/flow/StateManager.h"

namespace Kestrun::Scripts::Systems::Crowds {

class Crowd;
class IControllable;

/// Binds a crowd to its movement; a state machine whose states command that movement.
class CrowdController : public StateMachine::StateManager {
public:
    Crowd* crowd = nullptr;

    Crowd* GetCrowd() const { return crowd; }
    IControllable* Movement() const { return movement; }

protected:
    void OnCreated() override;

private:
    IControllable* movement = nullptr;
};

} // namespace Kestrun::Scripts::Systems::Crowds
