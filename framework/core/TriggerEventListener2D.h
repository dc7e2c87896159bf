#pragma once
#include <functional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics/Collider2D.h"

namespace Corvel::Scripts::Utilities::ColliderEventsListeners {

/// Base of the components that forward one contact notice of their own object, with
/// the 2D collider that touched the trigger, to subscribers: in the order they subscribed, after the
/// do-nothing handler the list starts with (so raising never finds it empty). Subscribers that
/// are destroyed must unsubscribe themselves.
class TriggerEventListener2D : public engine::Component {
public:
    using Action = std::function<void(engine::Collider2D&)>;

    /// Appends a member handler; the same object and member unsubscribe it.
    template <class C>
    void Subscribe(C* target, void (C::*action)(engine::Collider2D&)) {
        TriggerAction2D.Add(target, action);
    }
    /// Appends a free handler; the returned key unsubscribes it.
    engine::HandlerKey Subscribe(Action action) { return TriggerAction2D.Add(std::move(action)); }
    /// Appends a free handler under a key of the caller's (it may be subscribed more than once).
    void Subscribe(const engine::HandlerKey& key, Action action) { TriggerAction2D.Add(key, std::move(action)); }

    /// Removes the last occurrence of the handler; one never subscribed changes nothing.
    template <class C>
    void Unsubscribe(C* target, void (C::*action)(engine::Collider2D&)) {
        TriggerAction2D.Remove(target, action);
    }
    void Unsubscribe(const engine::HandlerKey& key) { TriggerAction2D.Remove(key); }

protected:
    TriggerEventListener2D() {
        TriggerAction2D.Add([](engine::Collider2D&) {});
    }

    engine::Event<engine::Collider2D&> TriggerAction2D;
};

} // namespace Corvel::Scripts::Utilities::ColliderEventsListeners
