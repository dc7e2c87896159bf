/*
 * Passes the component's frame call on to the registered actions; an action registered twice is
 * added twice, as nothing here checks for duplicates.
 */
#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel::Scripts::Systems::InputSystem {

/// Gives the input service its per-frame call.
class InputManagerBehaviour : public engine::Component {
public:
    engine::Event<> onUpdate;

    void RegisterInputManager(std::function<void()> action) { onUpdate.Add(std::move(action)); }

protected:
    void OnFrame() override { onUpdate.Invoke(); }
};

} // namespace Corvel::Scripts::Systems::InputSystem
