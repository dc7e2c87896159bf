#pragma once
#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Corvel::Scripts::Systems::PubSubSystem {

/// Carries the waiting routines of the publish/subscribe service.
class PubSubManagerBehaviour : public engine::Component {
public:
    template <class T>
    engine::RoutineHandle RegisterListener() {
        return RegisterListener(std::type_index(typeid(T)));
    }
    template <class T>
    void PublishEvent() {
        PublishEvent(std::type_index(typeid(T)));
    }

    engine::RoutineHandle RegisterListener(std::type_index type);
    void PublishEvent(std::type_index type);
    /// Waits registered since the last signal, per message type (for tools and tests).
    int PendingCount(std::type_index type) const;

private:
    engine::Routine WaitForEventRoutine(std::type_index type);
    std::unordered_map<std::type_index, int> events;
};

} // namespace Corvel::Scripts::Systems::PubSubSystem
