/*
 * Suspends callers until a message type is signalled: registering raises the type's count and
 * starts a routine that polls it once per frame, and publishing sets the count to 0, the state in
 * which a routine ends.
 */
#include "framework/core/PubSubManagerBehaviour.h"

namespace Corvel::Scripts::Systems::PubSubSystem {

engine::RoutineHandle PubSubManagerBehaviour::RegisterListener(std::type_index type) {
    ++events[type];
    return StartRoutine(WaitForEventRoutine(type));
}

void PubSubManagerBehaviour::PublishEvent(std::type_index type) {
    if (auto it = events.find(type); it != events.end()) it->second = 0;
}

int PubSubManagerBehaviour::PendingCount(std::type_index type) const {
    auto it = events.find(type);
    return it == events.end() ? 0 : it->second;
}

engine::Routine PubSubManagerBehaviour::WaitForEventRoutine(std::type_index type) {
    for (;;) {
        // Searched again on each pass, because an insertion made during the wait can rehash the
        // map and invalidate a kept iterator.
        auto it = events.find(type);
        if (it != events.end() && it->second <= 0) co_return;
        co_await engine::NextFrame{};
    }
}

} // namespace Corvel::Scripts::Systems::PubSubSystem
